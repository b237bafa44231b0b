#pragma once

#include <string>

// A screen that needs a newer system than the device's, or builds its view
// without a layout resource. The runtime protocol of the same name marks the
// adopters; the menu asks through it.
class SupportedOS {
public:
    static constexpr const char* protocolName() { return "SupportedOS"; }
    virtual ~SupportedOS() = default;
    virtual bool doesCurrentDeviceOSSupportController() = 0;

    // Whether the device's system version orders at or after `minimum`,
    // comparing the numbers part by part ("10.0" is after "8.0").
    static bool deviceSystemVersionIsAtLeast(const std::string& minimum);
    static bool versionIsAtLeast(const std::string& version, const std::string& minimum);
};
