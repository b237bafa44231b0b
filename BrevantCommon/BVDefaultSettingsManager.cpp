/*
 * Passes reads and writes straight to the standard user defaults and holds no state of its own.
 * The Boolean and dictionary setters go through setObject, so each value they store is followed by
 * its own synchronize.
 */
#include "BVDefaultSettingsManager.h"

#include "ClassBuilder.h"
#include "NSUserDefaults.h"
#include "NSValue.h"

OBJC_IMPLEMENT_CLASS(BVDefaultSettingsManager)

Ref<NSObject> BVDefaultSettingsManager::objectForKey(std::string_view key)
{
    return NSUserDefaults::standardUserDefaults()->objectForKey(key);
}

void BVDefaultSettingsManager::setObject(NSObject* object, std::string_view key)
{
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->setObject(object, key);
    defaults->synchronize();
}

void BVDefaultSettingsManager::removeObjectForKey(std::string_view key)
{
    auto defaults = NSUserDefaults::standardUserDefaults();
    defaults->removeObjectForKey(key);
    defaults->synchronize();
}

Ref<NSDictionary> BVDefaultSettingsManager::settingsDictionary()
{
    return NSDictionary::dictionary();
}

void BVDefaultSettingsManager::setSettingsDictionary(NSDictionary* dictionary)
{
    // Null changes nothing. The entries are merged in: stored keys that the dictionary lacks stay
    // as they are, and entries whose key is not an NSString are skipped.
    if (!dictionary)
        return;
    for (const auto& [key, value] : dictionary->entries()) {
        if (auto* text = objc_cast<NSString>(key.get()))
            setObject(value.get(), text->UTF8String());
    }
}

bool BVDefaultSettingsManager::boolForKey(std::string_view key)
{
    return BVSettingsManager::boolValueOf(objectForKey(key).get());
}

void BVDefaultSettingsManager::setBool(bool value, std::string_view key)
{
    setObject(NSNumber::numberWithBool(value).get(), key);
}

void BVDefaultSettingsManager::describe(objc::ClassBuilder<BVDefaultSettingsManager>& builder)
{
    builder.adopts<BVSettingsManager>();
}
