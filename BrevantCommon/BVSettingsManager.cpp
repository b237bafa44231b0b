/*
 * Holds the process-wide settings manager behind a mutex and creates the default one when it is
 * asked for and none is installed.
 */
#include "BVSettingsManager.h"

#include "BVDefaultSettingsManager.h"
#include "NSString.h"
#include "NSValue.h"

#include <mutex>

OBJC_IMPLEMENT_PROTOCOL("BVSettingsManager")

namespace {

std::mutex s_mutex;
Ref<NSObject> s_defaultManager;

}

Ref<NSObject> BVSettingsManager::defaultManager()
{
    std::lock_guard lock(s_mutex);
    if (!s_defaultManager)
        s_defaultManager = make<BVDefaultSettingsManager>();
    return s_defaultManager;
}

objc::ProtocolRef<BVSettingsManager> BVSettingsManager::defaultSettings()
{
    return objc::ProtocolRef<BVSettingsManager>(defaultManager());
}

void BVSettingsManager::setDefaultManager(NSObject* manager)
{
    // Declared outside the locked block so that the old manager is released after the unlock; a
    // destructor that asked for the default manager would otherwise deadlock.
    Ref<NSObject> previous;
    {
        std::lock_guard lock(s_mutex);
        if (manager == s_defaultManager.get())
            return;
        previous = std::move(s_defaultManager);
        // Null empties the slot, and the next defaultManager call fills it again.
        s_defaultManager = Ref<NSObject>(manager);
    }
}

bool BVSettingsManager::boolValueOf(NSObject* value)
{
    if (auto* number = objc_cast<NSNumber>(value))
        return number->boolValue();
    if (auto* text = objc_cast<NSString>(value))
        return text->boolValue();
    return false;
}
