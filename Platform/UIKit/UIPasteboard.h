#pragma once

#include "NSArray.h"
#include "NSData.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// A pasteboard: a list of items, each a dictionary of type to data. The
// general pasteboard is shared by the processes of one user: a file in
// "$HOME/Library/Pasteboards" readable by its owner only, replaced whole on
// every change (so readers never see half of it) under a lock that other
// processes honour. A file that does not read (damaged, or not a list of
// items) is taken as an empty pasteboard, said once in the log, and replaced
// by the next change.
class UIPasteboard : public NSObject {
    OBJC_CLASS(UIPasteboard, NSObject)
public:
    UIPasteboard() = default;
    explicit UIPasteboard(std::string path);

    static Ref<UIPasteboard> generalPasteboard();
    // Replaces the general pasteboard (nil: back to the user's one).
    static void setGeneralPasteboard(Ref<UIPasteboard> pasteboard);

    // The data of the first item holding `type`; nil when none does.
    Ref<NSData> dataForPasteboardType(std::string_view type);
    // Replaces every item with one holding `data` under `type`.
    void setData(const NSData* data, std::string_view type);
    // Array of dictionaries of text to data.
    Ref<NSArray> items();
    // Entries that are not text to data are left out.
    void setItems(const NSArray* items);
    // Drops `type` from every item (and items left empty); other content
    // stays. Answers whether anything held it.
    bool removeItemsOfType(std::string_view type);

    const std::string& path() const { return m_path; }

    static void describe(objc::ClassBuilder<UIPasteboard>& builder);

private:
    Ref<NSArray> readItems() const;
    void writeItems(const NSArray* items) const;
    void logUnreadable(const std::string& reason) const;

    // Which version of the file (device, inode, size, change time) was last
    // logged as unreadable: one line for each damaged file, not one per read.
    struct FileVersion {
        uint64_t device { 0 };
        uint64_t inode { 0 };
        int64_t size { -1 };
        int64_t changed { 0 };
        bool operator==(const FileVersion&) const = default;
    };

    std::string m_path;
    mutable std::mutex m_loggedMutex;
    mutable std::optional<FileVersion> m_logged;
};
