#pragma once

#include "NSDictionary.h"

#include <mutex>
#include <string>

// One app's settings, kept as a property-list file readable by its owner
// only. Values must be property lists; others are refused. Thread-safe.
class NSUserDefaults : public NSObject {
    OBJC_CLASS(NSUserDefaults, NSObject)
public:
    NSUserDefaults() = default;
    explicit NSUserDefaults(std::string path);

    // "$HOME/Library/Preferences/<main bundle identifier>.plist" (the program
    // name stands in for a missing identifier) unless one was installed.
    static Ref<NSUserDefaults> standardUserDefaults();
    // Replaces the shared defaults (nil: back to the file above).
    static void setStandardUserDefaults(Ref<NSUserDefaults> defaults);

    Ref<NSObject> objectForKey(std::string_view key);
    // Nil removes the key. Answers false, and logs why, for a value that is
    // not a property list or one too large to read back.
    bool setObject(NSObject* value, std::string_view key);
    void removeObjectForKey(std::string_view key);
    bool boolForKey(std::string_view key);
    void setBool(bool value, std::string_view key);
    Ref<NSDictionary> dictionaryRepresentation();
    // Writes the settings to the file; false when it cannot be written.
    bool synchronize();

    const std::string& path() const { return m_path; }

    static void describe(objc::ClassBuilder<NSUserDefaults>& builder);

private:
    void loadLocked();

    std::string m_path;
    std::mutex m_mutex;
    Ref<NSMutableDictionary> m_values;
};
