#pragma once

#include "NSDictionary.h"
#include "UIDevice.h"

#include <string_view>

// Device identification for the handshake and the crash report.

// The model-name table parsed anew (mutable containers); nil when it does not parse.
Ref<NSMutableDictionary> deviceMappings();
// The hardware identifier, read as the kernel's "hw.machine" (for example "iPhone7,2").
Ref<NSString> platform(const UIDevice* device);
// The table's model name for the identifier; the identifier itself when the
// table has none (or did not parse).
Ref<NSString> platformStringFromPlatform(const UIDevice* device, const NSString* identifier);
// {"platformKey": "ios", "name", "platform" (model name), "system",
// "systemVersion", "browser": {"name": "Safari", "version": ""}}, made anew on each call.
Ref<NSDictionary> platformInfoForAutomation(const UIDevice* device);
// Numeric comparisons of `version` with the device's system version ("8.0" orders before "10.3").
bool systemVersionIsGreaterThanOrEqualTo(const UIDevice* device, std::string_view version);
bool systemVersionIsLessThan(const UIDevice* device, std::string_view version);
