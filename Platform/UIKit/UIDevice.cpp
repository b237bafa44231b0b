/*
 * Provides one shared device object whose system version lives in the process info rather than
 * here. Orientation changes are announced through the default notification center, but only while
 * begin calls outnumber end calls.
 */
#include "UIDevice.h"

#include "ClassBuilder.h"
#include "NSNotificationCenter.h"
#include "NSProcessInfo.h"

#include <cstdlib>

OBJC_IMPLEMENT_CLASS(UIDevice)

UIDevice* UIDevice::currentDevice()
{
    // Created on first use and held by the static reference, so the returned raw pointer stays
    // valid.
    static Ref<UIDevice> device = make<UIDevice>();
    return device.get();
}

std::string UIDevice::systemVersion() const
{
    NSOperatingSystemVersion version = NSProcessInfo::processInfo()->operatingSystemVersion();
    std::string text = std::to_string(version.majorVersion) + "." + std::to_string(version.minorVersion);
    // A zero patch is left out but a zero minor is kept: 7.0.0 reads "7.0".
    if (version.patchVersion)
        text += "." + std::to_string(version.patchVersion);
    return text;
}

void UIDevice::setSystemVersion(const std::string& version)
{
    NSOperatingSystemVersion parsed;
    long* parts[] = { &parsed.majorVersion, &parsed.minorVersion, &parsed.patchVersion };
    const char* cursor = version.c_str();
    for (long* part : parts) {
        char* end = nullptr;
        *part = std::strtol(cursor, &end, 10);
        // Stops when no digits were read or no dot follows. "7.1.2" fills the three parts in turn,
        // while "7" ends after the major.
        if (end == cursor || *end != '.')
            break;
        cursor = end + 1;
    }
    NSProcessInfo::processInfo()->setOperatingSystemVersion(parsed);
}

void UIDevice::setOrientation(UIDeviceOrientation orientation)
{
    if (orientation == m_orientation)
        return;
    // Stored before posting, so observers that ask the device read the new orientation.
    m_orientation = orientation;
    if (isGeneratingDeviceOrientationNotifications())
        NSNotificationCenter::defaultCenter()->postNotificationName(UIDeviceOrientationDidChangeNotification, this);
}

void UIDevice::endGeneratingDeviceOrientationNotifications()
{
    // An extra end call is ignored; a negative count would swallow the next begin.
    if (m_generatingCount > 0)
        --m_generatingCount;
}

namespace {

UIDevice* currentDeviceOf() { return UIDevice::currentDevice(); }

}

// The attributes are registered as getters only, so their setters are not exposed to the runtime
// here.
void UIDevice::describe(objc::ClassBuilder<UIDevice>& b)
{
    b.classMethod<&currentDeviceOf>("currentDevice");
    b.getter<&UIDevice::systemVersion>("systemVersion");
    b.getter<&UIDevice::name>("name");
    b.getter<&UIDevice::model>("model");
    b.getter<&UIDevice::localizedModel>("localizedModel");
    b.getter<&UIDevice::systemName>("systemName");
    b.getter<&UIDevice::userInterfaceIdiom>("userInterfaceIdiom");
    b.getter<&UIDevice::orientation>("orientation");
    b.getter<&UIDevice::isGeneratingDeviceOrientationNotifications>("isGeneratingDeviceOrientationNotifications");
    b.method<&UIDevice::beginGeneratingDeviceOrientationNotifications>("beginGeneratingDeviceOrientationNotifications");
    b.method<&UIDevice::endGeneratingDeviceOrientationNotifications>("endGeneratingDeviceOrientationNotifications");
}
