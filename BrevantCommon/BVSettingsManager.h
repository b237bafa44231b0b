#pragma once

#include "NSDictionary.h"
#include "ProtocolRef.h"
#include "Runtime.h"

#include <string_view>

// A replaceable store of the settings that travel with launch commands. Keys
// are texts, values property lists. The same name holds the process-wide
// default manager (the class methods below).
struct BVSettingsManager {
    OBJC_PROTOCOL(BVSettingsManager)
    virtual ~BVSettingsManager() = default;

    virtual Ref<NSObject> objectForKey(std::string_view key) = 0;
    virtual void setObject(NSObject* object, std::string_view key) = 0;
    virtual void removeObjectForKey(std::string_view key) = 0;
    virtual Ref<NSDictionary> settingsDictionary() = 0;
    virtual void setSettingsDictionary(NSDictionary* dictionary) = 0;
    virtual bool boolForKey(std::string_view key) = 0;
    virtual void setBool(bool value, std::string_view key) = 0;

    // The installed manager; a user-defaults manager is made and installed on
    // first use. Any thread (the crash hand-off reads it).
    static Ref<NSObject> defaultManager();
    // The installed manager, kept alive by the handle while it is used even
    // if another is installed meanwhile.
    static objc::ProtocolRef<BVSettingsManager> defaultSettings();
    // Keeps `manager` unless it is the one installed already.
    static void setDefaultManager(NSObject* manager);
    // A stored value read as a boolean the platform's way: numbers by value,
    // texts by their first character ("YES", "true", "1"); anything else NO.
    static bool boolValueOf(NSObject* value);
};
