/*
 * Identifies the device by reading the hardware identifier from the kernel and looking up its
 * model name in an embedded JSON table. platformInfoForAutomation combines both with the system's
 * name and version. Nothing is cached, so each lookup parses the table again.
 */
#include "UIDevice+Utility.h"

#include "NSStringAdditions.h"
#include "SystemInfo.h"
#include "iOSDeviceMappings.h"

#include <nlohmann/json.hpp>

#include <vector>

Ref<NSMutableDictionary> deviceMappings()
{
    // With exceptions switched off, malformed text yields a discarded value, which fails the
    // is_object test below instead of throwing.
    auto json = nlohmann::json::parse(iOSDeviceMappings_json, iOSDeviceMappings_json + iOSDeviceMappings_json_len, nullptr, false);
    if (!json.is_object())
        return nullptr;
    auto mappings = NSMutableDictionary::dictionary();
    for (auto& [identifier, name] : json.items()) {
        if (name.is_string())
            mappings->setObject(NSString::create(name.get<std::string>()), identifier);
    }
    return mappings;
}

Ref<NSString> platform(const UIDevice*)
{
    // The first call, without a buffer, only asks for the size; the second fills a buffer of that
    // size.
    size_t size = 0;
    if (SystemInfo::sysctlByName("hw.machine", nullptr, &size, nullptr, 0) != 0 || size == 0)
        return NSString::create("");
    std::vector<char> buffer(size);
    if (SystemInfo::sysctlByName("hw.machine", buffer.data(), &size, nullptr, 0) != 0)
        return NSString::create("");
    // Guarantees a terminator, since the text is read as a C string next.
    buffer.back() = '\0';
    return NSString::create(buffer.data());
}

Ref<NSString> platformStringFromPlatform(const UIDevice*, const NSString* identifier)
{
    if (!identifier)
        return nullptr;
    if (auto mappings = deviceMappings()) {
        // The returned reference keeps the name alive after the table is gone.
        if (auto* name = objc_cast<NSString>(mappings->objectForKey(identifier)))
            return Ref<NSString>(name);
    }
    return Ref<NSString>(const_cast<NSString*>(identifier));
}

Ref<NSDictionary> platformInfoForAutomation(const UIDevice* device)
{
    auto browser = NSMutableDictionary::dictionary();
    browser->setObject("Safari"_ns, "name");
    browser->setObject(""_ns, "version");
    auto info = NSMutableDictionary::dictionary();
    info->setObject("ios"_ns, "platformKey");
    info->setObject(NSString::create(device->name()), "name");
    info->setObject(platformStringFromPlatform(device, platform(device).get()), "platform");
    info->setObject(NSString::create(device->systemName()), "system");
    info->setObject(NSString::create(device->systemVersion()), "systemVersion");
    info->setObject(browser, "browser");
    return info;
}

bool systemVersionIsGreaterThanOrEqualTo(const UIDevice* device, std::string_view version)
{
    // True when `version` does not order after the system's: "8.0" on a 10.3 device compares 8
    // with 10 and gives true.
    return compare(version, device->systemVersion(), NSNumericSearch) != NSOrderedDescending;
}

bool systemVersionIsLessThan(const UIDevice* device, std::string_view version)
{
    // The exact opposite of the test above, so equal versions give false.
    return compare(version, device->systemVersion(), NSNumericSearch) == NSOrderedDescending;
}
