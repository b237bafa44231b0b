#pragma once

#include "BVSettingsManager.h"

#include <mutex>

// Settings in memory only, as the running launch command brought them. Until
// a dictionary is set there is no store: sets are ignored and reads answer nil.
class BVPluginSettingsManager : public NSObject, public BVSettingsManager {
    OBJC_CLASS(BVPluginSettingsManager, NSObject)
public:
    Ref<NSObject> objectForKey(std::string_view key) override;
    void setObject(NSObject* object, std::string_view key) override;
    void removeObjectForKey(std::string_view key) override;
    // A snapshot: later changes to the store do not show in it.
    Ref<NSDictionary> settingsDictionary() override;
    void setSettingsDictionary(NSDictionary* dictionary) override;
    bool boolForKey(std::string_view key) override;
    void setBool(bool value, std::string_view key) override;

    static void describe(objc::ClassBuilder<BVPluginSettingsManager>& builder);

private:
    // The crash hand-off reads the snapshot off the main thread.
    std::mutex m_mutex;
    Ref<NSMutableDictionary> m_settingsProperties;
};
