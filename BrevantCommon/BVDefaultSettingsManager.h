#pragma once

#include "BVSettingsManager.h"

// Settings in the app's standard user defaults, written out on every change.
// Its settings dictionary is always empty: the user defaults are not listed.
class BVDefaultSettingsManager : public NSObject, public BVSettingsManager {
    OBJC_CLASS(BVDefaultSettingsManager, NSObject)
public:
    Ref<NSObject> objectForKey(std::string_view key) override;
    void setObject(NSObject* object, std::string_view key) override;
    void removeObjectForKey(std::string_view key) override;
    Ref<NSDictionary> settingsDictionary() override;
    void setSettingsDictionary(NSDictionary* dictionary) override;
    bool boolForKey(std::string_view key) override;
    void setBool(bool value, std::string_view key) override;

    static void describe(objc::ClassBuilder<BVDefaultSettingsManager>& builder);
};
