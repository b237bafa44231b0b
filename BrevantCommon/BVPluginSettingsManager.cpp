/*
 * Keeps the launch settings in one mutable dictionary behind a mutex. The bool methods build on
 * objectForKey and setObject and take no lock themselves.
 */
#include "BVPluginSettingsManager.h"

#include "ClassBuilder.h"
#include "NSValue.h"

OBJC_IMPLEMENT_CLASS(BVPluginSettingsManager)

Ref<NSObject> BVPluginSettingsManager::objectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    return m_settingsProperties ? Ref<NSObject>(m_settingsProperties->objectForKey(key)) : nullptr;
}

void BVPluginSettingsManager::setObject(NSObject* object, std::string_view key)
{
    std::lock_guard lock(m_mutex);
    if (!m_settingsProperties)
        return;
    // A null object means removal, so the dictionary is never handed a null value.
    if (object)
        m_settingsProperties->setObject(Ref<NSObject>(object), key);
    else
        m_settingsProperties->removeObjectForKey(key);
}

void BVPluginSettingsManager::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(m_mutex);
    if (m_settingsProperties)
        m_settingsProperties->removeObjectForKey(key);
}

Ref<NSDictionary> BVPluginSettingsManager::settingsDictionary()
{
    std::lock_guard lock(m_mutex);
    // Copied while the lock is held, so the caller can read the result without it.
    return m_settingsProperties ? NSDictionary::dictionaryWithDictionary(m_settingsProperties.get()) : nullptr;
}

void BVPluginSettingsManager::setSettingsDictionary(NSDictionary* dictionary)
{
    std::lock_guard lock(m_mutex);
    // The store is its own mutable copy, and null drops it, which turns later sets into no-ops.
    m_settingsProperties = dictionary ? NSMutableDictionary::dictionaryWithDictionary(dictionary) : nullptr;
}

bool BVPluginSettingsManager::boolForKey(std::string_view key)
{
    // m_mutex is not recursive: holding it here would deadlock inside objectForKey.
    return BVSettingsManager::boolValueOf(objectForKey(key).get());
}

void BVPluginSettingsManager::setBool(bool value, std::string_view key)
{
    setObject(NSNumber::numberWithBool(value).get(), key);
}

void BVPluginSettingsManager::describe(objc::ClassBuilder<BVPluginSettingsManager>& builder)
{
    builder.adopts<BVSettingsManager>();
}
