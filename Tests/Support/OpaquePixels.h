#pragma once

#include <cstdint>

// Opaque primary colours as one 32-bit ARGB pixel of a Cairo image.
inline constexpr uint32_t kWhitePixel = 0xffffffff;
inline constexpr uint32_t kRedPixel = 0xffff0000;
inline constexpr uint32_t kGreenPixel = 0xff00ff00;
inline constexpr uint32_t kBluePixel = 0xff0000ff;
