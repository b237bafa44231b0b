#pragma once

#include "NSString.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The MD5 digest of RFC 1321.
std::array<uint8_t, 16> bvMD5Digest(const void* bytes, size_t length);
// The digest as 32 lower-case hexadecimal digits.
std::string bvMD5Hex(const void* bytes, size_t length);

// Nil for nil or empty text; otherwise the lower-case hexadecimal MD5 of the
// text's UTF-8 bytes up to the first zero byte, as the platform's C-string
// digest reads them.
Ref<NSString> MD5String(const NSString* text);
