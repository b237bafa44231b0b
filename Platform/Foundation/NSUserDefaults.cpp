/*
 * Holds settings in a dictionary that is read from a property-list file on first use and changed
 * in memory until synchronize() writes it back. Access to the values takes m_mutex and calls
 * loadLocked() first, so creating an instance does not read the file. The shared instance has its
 * own mutex, is made on demand and can be replaced.
 */
#include "NSUserDefaults.h"

#include "ClassBuilder.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "NSProcessInfo.h"
#include "NSPropertyListSerialization.h"
#include "NSValue.h"

#include <cstdlib>
#include <sys/stat.h>

OBJC_IMPLEMENT_CLASS(NSUserDefaults)

namespace {

std::mutex s_standardMutex;
Ref<NSUserDefaults> s_standard;

std::string preferencesPath()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME means the current directory. mkdir makes one level at a time, so
    // Library comes before Preferences; its result is ignored because the folders usually exist
    // already.
    std::string folder = std::string(home && *home ? home : ".") + "/Library";
    ::mkdir(folder.c_str(), 0700);
    folder += "/Preferences";
    ::mkdir(folder.c_str(), 0700);
    std::string name = NSBundle::mainBundle()->bundleIdentifier();
    if (name.empty())
        name = NSProcessInfo::processInfo()->processName();
    return folder + "/" + name + ".plist";
}

}

NSUserDefaults::NSUserDefaults(std::string path)
    : m_path(std::move(path))
{
}

Ref<NSUserDefaults> NSUserDefaults::standardUserDefaults()
{
    std::lock_guard lock(s_standardMutex);
    // Tested and created under the lock, so threads racing for the first use get the same
    // instance.
    if (!s_standard)
        s_standard = make<NSUserDefaults>(preferencesPath());
    return s_standard;
}

void NSUserDefaults::setStandardUserDefaults(Ref<NSUserDefaults> defaults)
{
    std::lock_guard lock(s_standardMutex);
    s_standard = std::move(defaults);
}

// The caller must hold m_mutex. Afterwards m_values is not null: a file whose top level is no
// dictionary fails the cast and gives an empty one.
void NSUserDefaults::loadLocked()
{
    if (m_values)
        return;
    m_values = objc_cast<NSMutableDictionary>(NSPropertyListSerialization::propertyListWithContentsOfFile(m_path, NSPropertyListMutableContainers));
    if (!m_values)
        m_values = NSMutableDictionary::dictionary();
}

Ref<NSObject> NSUserDefaults::objectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    // The reference is taken before the lock is released, so another thread removing the key
    // cannot free the value on its way to the caller.
    return Ref<NSObject>(m_values->objectForKey(key));
}

bool NSUserDefaults::setObject(NSObject* value, std::string_view key)
{
    // Handled before locking, because removeObjectForKey() takes m_mutex itself and a std::mutex
    // cannot be locked twice by one thread.
    if (!value) {
        removeObjectForKey(key);
        return true;
    }
    // A refused value leaves the key's earlier value in place.
    if (std::string problem = NSPropertyListSerialization::checkPropertyList(value); !problem.empty()) {
        NSLog("NSUserDefaults: refused a value for \"%s\": %s", std::string(key), problem);
        return false;
    }
    std::lock_guard lock(m_mutex);
    loadLocked();
    m_values->setObject(Ref<NSObject>(value), key);
    return true;
}

void NSUserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    m_values->removeObjectForKey(key);
}

bool NSUserDefaults::boolForKey(std::string_view key)
{
    Ref<NSObject> value = objectForKey(key);
    if (auto* number = objc_cast<NSNumber>(value.get()))
        return number->boolValue();
    if (auto* text = objc_cast<NSString>(value.get())) {
        const std::string& t = text->UTF8String();
        // The words are matched case-sensitively; other text counts by its leading number, so "12"
        // is true, while "0" and "off" are false.
        return t == "YES" || t == "yes" || t == "true" || std::atoi(t.c_str()) != 0;
    }
    return false;
}

void NSUserDefaults::setBool(bool value, std::string_view key)
{
    setObject(NSNumber::numberWithBool(value).get(), key);
}

Ref<NSDictionary> NSUserDefaults::dictionaryRepresentation()
{
    std::lock_guard lock(m_mutex);
    loadLocked();
    return NSDictionary::dictionaryWithDictionary(m_values.get());
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard lock(m_mutex);
    // Needed even when nothing was read or set before, since m_values would still be null.
    loadLocked();
    Ref<NSError> error;
    if (NSPropertyListSerialization::writePropertyListToFile(m_values.get(), m_path, 0600, &error))
        return true;
    std::string reason = error ? error->localizedFailureReason() : std::string();
    // Prefers the failure reason and falls back on the description when the reason is empty.
    NSLog("NSUserDefaults: could not save %s: %s", m_path, reason.empty() && error ? error->localizedDescription() : reason);
    return false;
}

void NSUserDefaults::describe(objc::ClassBuilder<NSUserDefaults>& builder)
{
    builder.method<&NSUserDefaults::synchronize>("synchronize");
    builder.getter<&NSUserDefaults::dictionaryRepresentation>("dictionaryRepresentation");
}
