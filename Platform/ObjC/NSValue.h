/*
 * Boxes a trivially copyable C value as raw bytes plus a pointer to its interned type encoding,
 * and builds number and boolean objects on that box. The factories pair the bytes with an
 * encoding, and typed reads hand them back only when that encoding and the size both match. Number
 * accessors such as intValue and floatValue instead go through one wide integer or double
 * conversion and then narrow it. Types are compared by pointer, so an encoding that was not
 * interned would break reads.
 */
#pragma once

#include "NSString.h"
#include "TypeEncoding.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace objc {

// The interned encoding of T, computed once per type.
template<typename T>
const std::string* encodingOf()
{
    // The function-local static makes the first call for T do the interning, even with several
    // threads calling at once; later calls reuse the pointer.
    static const std::string* encoding = internEncoding(Type<T>::encode());
    return encoding;
}

}

// A box of plain bytes that keeps the type encoding it was made with.
class NSValue : public NSObject {
    OBJC_CLASS(NSValue, NSObject)
public:
    // `type` is an interned encoding (objc::internEncoding).
    NSValue(const void* bytes, size_t size, const std::string* type);
    ~NSValue() override;
    static Ref<NSValue> valueWithBytes(const void* bytes, size_t size, const std::string& type)
    {
        return make<NSValue>(bytes, size, objc::internEncoding(type));
    }
    template<typename S>
        requires std::is_trivially_copyable_v<S>
    static Ref<NSValue> valueWith(const S& value)
    {
        return make<NSValue>(&value, sizeof(S), objc::encodingOf<S>());
    }

    const char* objCType() const { return m_type->c_str(); }
    const std::string& type() const { return *m_type; }
    // The size alone picks the storage: 48 bytes are read from m_inline, 49 from m_heap.
    const unsigned char* bytes() const { return m_size <= sizeof(m_inline) ? m_inline : m_heap; }
    size_t size() const { return m_size; }

    // Fills `out` only when the box holds exactly that type.
    template<typename S>
        requires std::is_trivially_copyable_v<S>
    bool getValue(S& out) const
    {
        // The size is checked as well because valueWithBytes takes it separately from the
        // encoding; without that check, memcpy could read past a box shorter than S.
        if (m_type != objc::encodingOf<S>() || m_size != sizeof(S))
            return false;
        std::memcpy(&out, bytes(), sizeof(S));
        return true;
    }
    template<typename S>
    S value() const
    {
        // A mismatch leaves this value-initialized result untouched: value<double>() on a box made
        // from the int 5 gives 0.0, not 5.0.
        S out {};
        getValue(out);
        return out;
    }

    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

protected:
    // Whether the encoding is the single character `code`.
    bool hasEncoding(char code) const { return m_type->size() == 1 && (*m_type)[0] == code; }

    const std::string* m_type;
    size_t m_size;
    // Nothing but m_size records which member is in use, so the two must stay in step.
    union {
        unsigned char m_inline[48];
        unsigned char* m_heap;
    };
};

// A scalar box. Keeps its C type ("c", "i", "q", "d", ...); booleans are the
// distinct class "__NSCFBoolean".
class NSNumber : public NSValue {
    OBJC_CLASS(NSNumber, NSValue)
public:
    template<typename T>
        requires std::is_arithmetic_v<T>
    NSNumber(T value)
        : NSValue(&value, sizeof(T), objc::encodingOf<T>())
    {
    }
    template<typename T>
        requires std::is_arithmetic_v<T>
    static Ref<NSNumber> numberWith(T value)
    {
        // The class is chosen at compile time, since make<NSNumber>(true) would create a plain
        // NSNumber rather than the boolean class.
        if constexpr (std::is_same_v<T, bool>)
            return numberWithBool(value);
        else
            return make<NSNumber>(value);
    }
    static Ref<NSNumber> numberWithBool(bool value);
    static Ref<NSNumber> numberWithInteger(NSInteger value) { return numberWith(value); }
    static Ref<NSNumber> numberWithDouble(double value) { return numberWith(value); }
    static Ref<NSNumber> numberWithFloat(float value) { return numberWith(value); }
    static Ref<NSNumber> numberWithInt(int value) { return numberWith(value); }

    bool isBoolean() const;
    bool isFloatingPoint() const;
    bool boolValue() const;
    NSInteger integerValue() const { return static_cast<NSInteger>(longLongValue()); }
    // Out-of-range values wrap instead of saturating: with a 32-bit int, 4294967297 becomes 1.
    int intValue() const { return static_cast<int>(longLongValue()); }
    long long longLongValue() const;
    unsigned long long unsignedLongLongValue() const;
    double doubleValue() const;
    float floatValue() const { return static_cast<float>(doubleValue()); }
    std::string stringValue() const;
    NSComparisonResult compare(const NSNumber* other) const;
    // Null is unequal to every number, and the test runs first so that compare is not handed a
    // null here.
    bool isEqualToNumber(const NSNumber* other) const { return other && compare(other) == NSOrderedSame; }

    std::string description() const override { return stringValue(); }
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
};

class NSBooleanNumber : public NSNumber {
    OBJC_CLASS_NAMED(NSBooleanNumber, "__NSCFBoolean", NSNumber)
public:
    explicit NSBooleanNumber(bool value)
        : NSNumber(value)
    {
    }
};
