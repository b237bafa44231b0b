/*
 * Keeps a pasteboard in a property list file and goes back to that file on every call, so changes
 * by other processes show at once. Reads pass through readItems, which filters what it finds;
 * changes build a whole new list and hand it to writeItems while holding a PasteboardLock. Reads
 * take no lock, since the file is replaced whole. One shared instance, guarded by its own mutex,
 * serves as the general pasteboard.
 */
#include "UIPasteboard.h"

#include "ClassBuilder.h"
#include "NSDictionary.h"
#include "NSLog.h"
#include "NSPropertyListSerialization.h"

#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(UIPasteboard)

namespace {

// Guards the s_general pointer only, not the pasteboard's file.
std::mutex s_generalMutex;
Ref<UIPasteboard> s_general;

std::string userPasteboardPath()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the working directory. With HOME as /home/user the
    // result is /home/user/Library/Pasteboards/general.plist.
    std::string folder = std::string(home && *home ? home : ".") + "/Library";
    ::mkdir(folder.c_str(), 0700);
    folder += "/Pasteboards";
    ::mkdir(folder.c_str(), 0700);
    return folder + "/general.plist";
}

// Holds an exclusive lock on the pasteboard's lock file, shared with other
// processes, while one change reads and rewrites the list.
class PasteboardLock {
public:
    // The lock sits on a file of its own because the list file is replaced on each change, and a
    // lock on a replaced file would no longer hold off those who open the new one. O_CLOEXEC keeps
    // a program started meanwhile from inheriting the descriptor and with it the lock.
    explicit PasteboardLock(const std::string& path)
        : m_fd(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~PasteboardLock()
    {
        // Closing the descriptor releases the flock.
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd;
};

// Keeps only dictionaries of text to data.
Ref<NSDictionary> checkedItem(NSObject* object)
{
    auto* item = objc_cast<NSDictionary>(object);
    if (!item)
        return nullptr;
    std::vector<NSDictionary::Entry> kept;
    for (const auto& [type, value] : item->entries()) {
        if (objc_cast<NSString>(type.get()) && objc_cast<NSData>(value.get()))
            kept.emplace_back(type, value);
    }
    // An item with nothing valid left counts as no item, so callers drop it instead of storing an
    // empty dictionary.
    return kept.empty() ? nullptr : NSDictionary::dictionaryWithObjectsAndKeys(std::move(kept));
}

}

UIPasteboard::UIPasteboard(std::string path)
    : m_path(std::move(path))
{
}

Ref<UIPasteboard> UIPasteboard::generalPasteboard()
{
    // Held across both the test and the creation, so two threads asking first at once get the same
    // object.
    std::lock_guard lock(s_generalMutex);
    if (!s_general)
        s_general = make<UIPasteboard>(userPasteboardPath());
    return s_general;
}

void UIPasteboard::setGeneralPasteboard(Ref<UIPasteboard> pasteboard)
{
    std::lock_guard lock(s_generalMutex);
    s_general = std::move(pasteboard);
}

// The result is never null, and each element is a non-empty dictionary of NSString to NSData. The
// static casts in dataForPasteboardType and removeItemsOfType depend on that.
Ref<NSArray> UIPasteboard::readItems() const
{
    std::vector<Ref<NSObject>> items;
    Ref<NSError> error;
    Ref<NSObject> contents = NSPropertyListSerialization::propertyListWithContentsOfFile(m_path, NSPropertyListImmutable, &error);
    if (auto* list = objc_cast<NSArray>(contents.get())) {
        for (const auto& object : list->objects()) {
            if (auto item = checkedItem(object.get()))
                items.push_back(std::move(item));
        }
    } else if (contents) {
        // The file parsed, but its top level is something other than an array.
        logUnreadable("it holds no list of items");
    } else if (error && error->code() != NSFileReadNoSuchFileError) {
        // A missing file is not logged: it is the normal state before the first change.
        std::string reason = error->localizedFailureReason();
        logUnreadable(reason.empty() ? error->localizedDescription() : reason);
    }
    return NSArray::arrayWithObjects(std::move(items));
}

void UIPasteboard::logUnreadable(const std::string& reason) const
{
    struct stat info {};
    FileVersion version;
    // If stat fails, the default version with size -1 stands in, which no real file matches. The
    // change time is joined into nanoseconds: 2 s and 5 ns give 2000000005.
    if (::stat(m_path.c_str(), &info) == 0)
        version = { info.st_dev, info.st_ino, info.st_size, info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec };
    std::lock_guard lock(m_loggedMutex);
    // m_logged starts empty, so the first unreadable version is always reported; a file damaged
    // again later differs in version and gets its own line.
    if (version == m_logged)
        return;
    m_logged = version;
    NSLog("UIPasteboard: %s does not read (%s); the pasteboard is empty until the next change replaces the file", m_path, reason);
}

void UIPasteboard::writeItems(const NSArray* items) const
{
    Ref<NSError> error;
    if (!NSPropertyListSerialization::writePropertyListToFile(items, m_path, 0600, &error))
        NSLog("UIPasteboard: could not write %s: %@", m_path, error.get());
}

Ref<NSData> UIPasteboard::dataForPasteboardType(std::string_view type)
{
    auto items = readItems();
    for (const auto& object : items->objects()) {
        if (auto* data = objc_cast<NSData>(static_cast<NSDictionary*>(object.get())->objectForKey(type)))
            return Ref<NSData>(data);
    }
    return nullptr;
}

void UIPasteboard::setData(const NSData* data, std::string_view type)
{
    // Nothing is read here, yet the lock is needed: without it this write could land between the
    // read and the rewrite in another process's removeItemsOfType and be lost.
    PasteboardLock lock(m_path);
    // Null data is stored as empty data, so the type is still present on the pasteboard.
    auto item = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create(std::string(type)), data ? NSData::dataWithData(data) : NSData::data() } });
    writeItems(NSArray::arrayWithObjects({ item }).get());
}

Ref<NSArray> UIPasteboard::items()
{
    return readItems();
}

void UIPasteboard::setItems(const NSArray* items)
{
    // Filtered before the lock is taken, to hold it only for the write. A null array leaves the
    // list empty and so clears the pasteboard.
    std::vector<Ref<NSObject>> kept;
    if (items) {
        for (const auto& object : items->objects()) {
            if (auto item = checkedItem(object.get()))
                kept.push_back(std::move(item));
        }
    }
    PasteboardLock lock(m_path);
    writeItems(NSArray::arrayWithObjects(std::move(kept)).get());
}

bool UIPasteboard::removeItemsOfType(std::string_view type)
{
    // Taken before the read, so that no other change slips in between reading the list and writing
    // it back.
    PasteboardLock lock(m_path);
    bool found = false;
    std::vector<Ref<NSObject>> kept;
    auto items = readItems();
    for (const auto& object : items->objects()) {
        auto* item = static_cast<NSDictionary*>(object.get());
        if (!item->objectForKey(type)) {
            kept.push_back(object);
            continue;
        }
        // Rebuilds the item without the type. Removing A from the items {A, B} and {A} leaves the
        // single item {B}.
        found = true;
        std::vector<NSDictionary::Entry> rest;
        for (const auto& entry : item->entries()) {
            if (static_cast<NSString*>(entry.first.get())->UTF8String() != type)
                rest.push_back(entry);
        }
        if (!rest.empty())
            kept.push_back(NSDictionary::dictionaryWithObjectsAndKeys(std::move(rest)));
    }
    // When nothing held the type, the file is left untouched.
    if (found)
        writeItems(NSArray::arrayWithObjects(std::move(kept)).get());
    return found;
}

void UIPasteboard::describe(objc::ClassBuilder<UIPasteboard>& builder)
{
    builder.getter<&UIPasteboard::items>("items");
}
