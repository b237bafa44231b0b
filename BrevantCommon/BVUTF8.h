#pragma once

#include <cstddef>

// The length of the well-formed UTF-8 sequence that starts at `byte`, or 0
// when there is none: after the Unicode standard's table of byte sequences,
// so no overlong form, no surrogate and nothing above U+10FFFF passes.
inline size_t bvUTF8SequenceLength(const unsigned char* byte, const unsigned char* end)
{
    unsigned char lead = *byte;
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<size_t>(end - byte) < length || byte[1] < low || byte[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte[i] < 0x80 || byte[i] > 0xBF)
            return 0;
    }
    return length;
}
