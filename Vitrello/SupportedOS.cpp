/*
 * Decides whether one dotted version is at or after another by splitting both into numbers and
 * comparing the lists in order.
 */
#include "SupportedOS.h"

#include "UIDevice.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The numbers of a version text; a part that is not a number counts as 0.
std::vector<long> parts(const std::string& text)
{
    std::vector<long> numbers;
    const char* cursor = text.c_str();
    while (*cursor) {
        char* end = nullptr;
        numbers.push_back(std::strtol(cursor, &end, 10));
        // If no digits were read, one character is skipped so the loop still advances: "5.x" gives
        // 5 and 0.
        cursor = end == cursor ? cursor + 1 : end;
        if (*cursor == '.')
            ++cursor;
    }
    return numbers;
}

}

bool SupportedOS::versionIsAtLeast(const std::string& version, const std::string& minimum)
{
    std::vector<long> a = parts(version), b = parts(minimum);
    size_t count = std::max(a.size(), b.size());
    // Padding makes "5" equal to "5.0"; unpadded, the shorter list would order first.
    a.resize(count, 0);
    b.resize(count, 0);
    return a >= b;
}

bool SupportedOS::deviceSystemVersionIsAtLeast(const std::string& minimum)
{
    return versionIsAtLeast(UIDevice::currentDevice()->systemVersion(), minimum);
}
