#pragma once

#include "NSError.h"
#include "Runtime.h"
#include "NSString.h"

#include <cstdint>
#include <string_view>
#include <vector>

class NSCoder;

// An object that writes itself into a keyed coder and reads itself back.
// Decoding makes the object with its class's factory, then calls
// initWithCoder; answering false refuses the archive (the coder carries why).
struct NSCoding {
    OBJC_PROTOCOL(NSCoding)
    virtual ~NSCoding() = default;
    virtual void encodeWithCoder(NSCoder* coder) const = 0;
    virtual bool initWithCoder(NSCoder* coder) = 0;
};

// The keyed coding interface shared by the archiver and the unarchiver. A
// decoder never throws on bad input: the first problem fails the coder with
// an error, and from then on every decode answers nil or zero.
class NSCoder : public NSObject {
    OBJC_CLASS(NSCoder, NSObject)
public:
    virtual bool allowsKeyedCoding() const { return true; }

    virtual void encodeObject(NSObject* object, std::string_view key);
    void encodeObject(const Ref<NSObject>& object, std::string_view key) { encodeObject(object.get(), key); }
    virtual void encodeBool(bool value, std::string_view key);
    virtual void encodeInt64(int64_t value, std::string_view key);
    void encodeInteger(NSInteger value, std::string_view key) { encodeInt64(value, key); }
    void encodeInt32(int32_t value, std::string_view key) { encodeInt64(value, key); }
    virtual void encodeDouble(double value, std::string_view key);
    void encodeFloat(float value, std::string_view key) { encodeDouble(value, key); }

    virtual bool containsValueForKey(std::string_view key);
    virtual Ref<NSObject> decodeObjectForKey(std::string_view key);
    // The object must be of one of `classes` (kind-of); those classes are
    // allowed for this object in addition to the coder's allow-list.
    virtual Ref<NSObject> decodeObjectOfClasses(const std::vector<Class*>& classes, std::string_view key);
    Ref<NSObject> decodeObjectOfClass(Class* cls, std::string_view key) { return decodeObjectOfClasses({ cls }, key); }
    template<typename T>
    Ref<T> decodeObjectOfClass(std::string_view key)
    {
        return objc_cast<T>(decodeObjectOfClasses({ T::staticClass() }, key));
    }
    // An array or a set of `collectionClass` (kind-of) whose members are each
    // of one of `memberClasses`; those classes are allowed for it and for its
    // members in addition to the coder's allow-list. A member of another
    // class fails the coder before the collection is made.
    virtual Ref<NSObject> decodeCollectionOfClasses(Class* collectionClass, const std::vector<Class*>& memberClasses, std::string_view key);
    template<typename Collection>
    Ref<Collection> decodeCollectionOf(const std::vector<Class*>& memberClasses, std::string_view key)
    {
        return objc_cast<Collection>(decodeCollectionOfClasses(Collection::staticClass(), memberClasses, key));
    }
    virtual bool decodeBoolForKey(std::string_view key);
    virtual int64_t decodeInt64ForKey(std::string_view key);
    // Refuses (fails the coder) a stored value outside the type's range.
    NSInteger decodeIntegerForKey(std::string_view key) { return decodeInt64ForKey(key); }
    virtual int32_t decodeInt32ForKey(std::string_view key);
    virtual double decodeDoubleForKey(std::string_view key);
    float decodeFloatForKey(std::string_view key);

    // Marks the decoding as failed; the first error is kept.
    virtual void failWithError(Ref<NSError> error);
    void failWithReason(std::string_view reason);
    NSError* error() const { return m_error.get(); }
    bool hasFailed() const { return m_error != nullptr; }

protected:
    NSCoder() = default;
    Ref<NSError> m_error;
};

inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
// The platform's codes for an unreadable archive and a missing value.
inline constexpr NSInteger NSCoderReadCorruptError = 4864;
inline constexpr NSInteger NSCoderValueNotFoundError = 4865;
// An object given to the archiver that cannot be archived.
inline constexpr NSInteger NSCoderInvalidValueError = 4866;
