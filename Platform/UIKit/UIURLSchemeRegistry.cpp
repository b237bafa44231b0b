/*
 * Writes and removes the desktop files that tie a URL scheme to a program, using GLib key files.
 * Registering saves the desktop entry first and then names it in mimeapps.list, so a failed entry
 * write leaves the list untouched; unregistering goes the other way round. The list is shared
 * between schemes and is therefore loaded, changed and written back. File and key names come from
 * the lowercased scheme, so "Foo" and "foo" are one handler.
 */
#include "UIURLSchemeRegistry.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr const char* kDefaultsGroup = "Default Applications";
constexpr const char* kEntryGroup = "Desktop Entry";

std::string lowercased(std::string text)
{
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileDeleter>;

std::string applicationsFolder(const std::string& dataFolder)
{
    return dataFolder + "/applications";
}

std::string mimeType(const std::string& scheme)
{
    return "x-scheme-handler/" + lowercased(scheme);
}

// "Foo" gives "foo-url-handler.desktop". Registering a scheme again overwrites its entry.
std::string entryName(const std::string& scheme)
{
    return lowercased(scheme) + "-url-handler.desktop";
}

bool save(GKeyFile* file, const std::string& path, std::string* error)
{
    GError* failure = nullptr;
    // Written whole and renamed into place: a desktop that rereads the
    // folder meanwhile never sees half an entry.
    if (g_key_file_save_to_file(file, path.c_str(), &failure))
        return true;
    // GLib fills in the error when the save fails; it must be freed whether or not the caller
    // wants the text.
    if (error)
        *error = failure->message;
    g_error_free(failure);
    return false;
}

KeyFile loadDefaults(const std::string& path)
{
    KeyFile file(g_key_file_new());
    // A failed load is ignored: with no list yet, the key file stays empty and the first
    // registration starts one.
    g_key_file_load_from_file(file.get(), path.c_str(), G_KEY_FILE_KEEP_COMMENTS, nullptr);
    return file;
}

}

std::string UIURLSchemeRegistry::execLine(const std::vector<std::string>& command)
{
    std::string line;
    for (const std::string& argument : command) {
        if (!line.empty())
            line += ' ';
        // A field code may not stand inside quotes, so this one stays bare. Just the exact element
        // counts: "--url=%u" is quoted and becomes "--url=%%u", which reaches the program as
        // literal text.
        if (argument == "%u") {
            line += argument;
            continue;
        }
        // Quoted whole, so no character of it is read as a separator or by a shell.
        line += '"';
        // The argument a$b becomes "a\$b" and 100% becomes "100%%", both with the quotes.
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\')
                line += '\\';
            else if (c == '%')
                line += '%';
            line += c;
        }
        line += '"';
    }
    return line;
}

bool UIURLSchemeRegistry::registerHandler(const std::string& dataFolder, const std::string& scheme, const std::vector<std::string>& command, std::string* error)
{
    if (scheme.empty() || command.empty()) {
        if (error)
            *error = "a handler needs a scheme and a program";
        return false;
    }
    std::string folder = applicationsFolder(dataFolder);
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // create_directories also returns false for a folder that already exists, so the error code
    // decides.
    if (failure) {
        if (error)
            *error = folder + ": " + failure.message();
        return false;
    }

    KeyFile entry(g_key_file_new());
    g_key_file_set_string(entry.get(), kEntryGroup, "Type", "Application");
    g_key_file_set_string(entry.get(), kEntryGroup, "Name", (lowercased(scheme) + " URL handler").c_str());
    // The key-file layer escapes what the Exec quoting leaves (backslashes
    // again, line breaks), as the format wants.
    g_key_file_set_string(entry.get(), kEntryGroup, "Exec", execLine(command).c_str());
    // MimeType is a list in this format, so even a single value ends with a semicolon.
    g_key_file_set_string(entry.get(), kEntryGroup, "MimeType", (mimeType(scheme) + ";").c_str());
    // Keeps the handler out of application menus while it can still open URLs.
    g_key_file_set_boolean(entry.get(), kEntryGroup, "NoDisplay", true);
    if (!save(entry.get(), folder + "/" + entryName(scheme), error))
        return false;

    std::string defaultsPath = folder + "/mimeapps.list";
    KeyFile defaults = loadDefaults(defaultsPath);
    g_key_file_set_string(defaults.get(), kDefaultsGroup, mimeType(scheme).c_str(), entryName(scheme).c_str());
    return save(defaults.get(), defaultsPath, error);
}

void UIURLSchemeRegistry::unregisterHandler(const std::string& dataFolder, const std::string& scheme)
{
    std::string folder = applicationsFolder(dataFolder);
    std::string defaultsPath = folder + "/mimeapps.list";
    KeyFile defaults = loadDefaults(defaultsPath);
    std::error_code ignored;
    if (g_key_file_remove_key(defaults.get(), kDefaultsGroup, mimeType(scheme).c_str(), nullptr)) {
        gsize left = 0;
        g_strfreev(g_key_file_get_keys(defaults.get(), kDefaultsGroup, &left, nullptr));
        gsize groups = 0;
        g_strfreev(g_key_file_get_groups(defaults.get(), &groups));
        // The group stays in the key file after its last key is removed, so it counts as one. The
        // file is deleted when nothing but that empty group is left; other keys or groups are
        // written back.
        if (left == 0 && groups <= 1)
            std::filesystem::remove(defaultsPath, ignored);
        else
            save(defaults.get(), defaultsPath, nullptr);
    }
    std::filesystem::remove(folder + "/" + entryName(scheme), ignored);
}

std::string UIURLSchemeRegistry::dataFoldersWith(const std::string& dataFolder)
{
    // With the variable unset, "/data" gives "/data:/usr/local/share/:/usr/share/".
    const char* current = std::getenv("XDG_DATA_DIRS");
    // Unset or empty means the defaults, which must stay searched.
    return dataFolder + ":" + (current && *current ? current : "/usr/local/share/:/usr/share/");
}
