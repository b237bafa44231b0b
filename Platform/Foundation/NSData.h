#pragma once

#include "KeyedHash.h"
#include "NSRange.h"
#include "NSString.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum NSDataBase64EncodingOptions : NSUInteger {
    NSDataBase64Encoding64CharacterLineLength = 1UL << 0,
    NSDataBase64Encoding76CharacterLineLength = 1UL << 1,
    NSDataBase64EncodingEndLineWithCarriageReturn = 1UL << 4,
    NSDataBase64EncodingEndLineWithLineFeed = 1UL << 5,
};

enum NSDataBase64DecodingOptions : NSUInteger {
    NSDataBase64DecodingIgnoreUnknownCharacters = 1UL << 0,
};

// Immutable bytes.
class NSData : public NSObject {
    OBJC_CLASS(NSData, NSObject)
public:
    NSData() = default;
    explicit NSData(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }
    static Ref<NSData> data() { return make<NSData>(); }
    static Ref<NSData> dataWithBytes(const void* bytes, NSUInteger length);
    static Ref<NSData> dataWithVector(std::vector<uint8_t> bytes) { return make<NSData>(std::move(bytes)); }
    static Ref<NSData> dataWithData(const NSData* other) { return make<NSData>(other ? other->m_bytes : std::vector<uint8_t>()); }
    // The UTF-8 bytes of the text (no terminator).
    static Ref<NSData> dataUsingUTF8(std::string_view text);
    static Ref<NSData> dataUsingUTF8(const NSString* text) { return dataUsingUTF8(text ? std::string_view(text->UTF8String()) : std::string_view()); }
    // Nil when the file cannot be read (missing, a directory, unreadable) or
    // holds more than `maxLength` bytes.
    static Ref<NSData> dataWithContentsOfFile(const std::string& path, size_t maxLength = SIZE_MAX);

    // Standard base64 (RFC 4648). Strict: nil for characters outside the
    // alphabet, a length that is not a multiple of four, misplaced or extra
    // "=", or set bits past the data in the last character. With
    // NSDataBase64DecodingIgnoreUnknownCharacters, characters outside the
    // alphabet (line breaks, blanks) are skipped first.
    static Ref<NSData> initWithBase64EncodedString(std::string_view text, NSUInteger options = 0);
    static Ref<NSData> initWithBase64EncodedString(const NSString* text, NSUInteger options = 0);

    const void* bytes() const { return m_bytes.data(); }
    const uint8_t* byteData() const { return m_bytes.data(); }
    const std::vector<uint8_t>& byteVector() const { return m_bytes; }
    NSUInteger length() const { return m_bytes.size(); }
    // Throws NSRangeException past the end, as the platform does.
    Ref<NSData> subdataWithRange(NSRange range) const;
    bool isEqualToData(const NSData* other) const { return other && other->m_bytes == m_bytes; }

    // The bytes as text when they are valid UTF-8; nil otherwise.
    Ref<NSString> stringUsingUTF8() const;
    // Standard base64 without line breaks unless options ask for them.
    std::string base64EncodedString(NSUInteger options = 0) const;
    // The platform's older name for the same text without line breaks.
    std::string base64Encoding() const { return base64EncodedString(0); }
    // Atomically: through a temporary file renamed into place. `mode` before the umask.
    bool writeToFile(const std::string& path, bool atomically, unsigned mode = 0644) const;

    // "<48656c6c 6f>"
    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSData>& builder);

protected:
    size_t bytesHash() const;

    std::vector<uint8_t> m_bytes;

private:
    objc::KeptHash m_hash;
};

class NSMutableData : public NSData {
    OBJC_CLASS(NSMutableData, NSData)
public:
    using NSData::NSData;
    static Ref<NSMutableData> data() { return make<NSMutableData>(); }
    static Ref<NSMutableData> dataWithData(const NSData* other) { return make<NSMutableData>(other ? other->byteVector() : std::vector<uint8_t>()); }

    void* mutableBytes() { return m_bytes.data(); }
    std::vector<uint8_t>& mutableByteVector() { return m_bytes; }
    void appendBytes(const void* bytes, NSUInteger length);
    void appendData(const NSData* other);
    // New bytes are zero.
    void setLength(NSUInteger length) { m_bytes.resize(length); }
    // Its bytes change through mutableBytes() unseen: its hash is taken anew each time.
    bool hashMayChangeUnseen() const override { return true; }
    size_t hash() const override { return bytesHash(); }
};
