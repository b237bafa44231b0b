#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the program is told when it starts: the stand-in device (phone or
// pad, system version), a port in place of the Info.plist's "CVSocketsPort",
// and whether to show a window. `error` is set, and nothing else counts, when
// an argument is not understood.
struct VitrelloOptions {
    enum class Device { Phone, Pad };
    Device device { Device::Phone };
    std::string systemVersion { "9.3" };
    std::optional<uint16_t> port;
    bool headless { false };
    bool help { false };
    std::string error;

    static VitrelloOptions parse(const std::vector<std::string>& arguments);
    static const char* usage();
};
