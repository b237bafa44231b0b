#pragma once

#include <cstdint>

// UTF-8 JSON object text: each hardware identifier as "hw.machine" reports it,
// mapped to its model name (59 pairs; not zero-terminated).
extern const unsigned char iOSDeviceMappings_json[];
extern const uint32_t iOSDeviceMappings_json_len;
