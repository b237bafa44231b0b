#pragma once

#include <string>
#include <vector>

// Which program opens the URLs of a scheme, declared the way a Linux desktop
// declares it: a desktop entry whose MimeType holds "x-scheme-handler/<scheme>"
// and a default-applications list naming that entry, both in
// "<dataFolder>/applications". Only processes that have `dataFolder` in
// XDG_DATA_DIRS see the declaration; the user's own settings are not touched.
class UIURLSchemeRegistry {
public:
    // The element "%u" of `command` stands for the URL being opened; every
    // other element reaches the program as one argument, whatever it holds.
    static bool registerHandler(const std::string& dataFolder, const std::string& scheme, const std::vector<std::string>& command, std::string* error = nullptr);
    static void unregisterHandler(const std::string& dataFolder, const std::string& scheme);

    // `dataFolder` first, then the folders the process searched until now.
    static std::string dataFoldersWith(const std::string& dataFolder);

    // The text of the desktop entry's Exec key for `command`.
    static std::string execLine(const std::vector<std::string>& command);
};
