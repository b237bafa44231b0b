#pragma once

#include "KeyedHash.h"
#include "NSObject.h"
#include "StringFormat.h"

#include <cstdint>
#include <string>
#include <string_view>

using unichar = char16_t;
using NSInteger = long;
using NSUInteger = unsigned long;

enum NSComparisonResult : NSInteger {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1,
};

// Immutable text held as UTF-8; lengths and indexes are in UTF-16 code units,
// as on the platform. Invalid UTF-8 counts as U+FFFD per bad byte.
class NSString : public NSObject {
    OBJC_CLASS(NSString, NSObject)
public:
    explicit NSString(std::string utf8 = {})
        : m_utf8(std::move(utf8))
    {
    }
    static Ref<NSString> create(std::string utf8) { return make<NSString>(std::move(utf8)); }
    static Ref<NSString> stringWithCharacters(std::u16string_view characters);
    template<typename... Args>
    static Ref<NSString> stringWithFormat(std::string_view format, const Args&... args)
    {
        return create(objc::format(format, args...));
    }

    const std::string& UTF8String() const { return m_utf8; }
    std::u16string utf16() const;
    NSUInteger length() const;
    unichar characterAtIndex(NSUInteger index) const;
    bool isEqualToString(const NSString* other) const { return other && other->m_utf8 == m_utf8; }
    bool hasPrefix(std::string_view prefix) const { return m_utf8.starts_with(prefix); }
    bool hasSuffix(std::string_view suffix) const { return m_utf8.ends_with(suffix); }
    NSComparisonResult compare(const NSString* other) const;

    double doubleValue() const;
    NSInteger integerValue() const;
    bool boolValue() const;

    std::string description() const override { return m_utf8; }
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSString>& builder);

private:
    std::string m_utf8;
    objc::KeptHash m_hash;
};

inline Ref<NSString> operator""_ns(const char* text, size_t length)
{
    return NSString::create(std::string(text, length));
}

namespace objc {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
// Replaces every invalid sequence with U+FFFD; a surrogate pair written as
// two three-byte forms becomes its character.
std::string sanitizeUtf8(std::string_view text);
// Strict: no surrogates, no overlong forms, nothing past U+10FFFF.
bool isValidUtf8(std::string_view text);

}
