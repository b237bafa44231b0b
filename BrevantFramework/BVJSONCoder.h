#pragma once

#include "CGGeometry.h"
#include "NSString.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

// A keyed coder over a JSON object. Decoding never fails: a missing key, or a
// value of the wrong kind, decodes as that kind's absent value (0, NO, nil,
// (0, 0)), and a coder over something that is not an object reads as empty.
// Numeric and boolean decodes also accept numbers written as text.
class BVJSONCoder : public NSObject {
    OBJC_CLASS(BVJSONCoder, NSObject)
public:
    // Owns a new empty object, for encoding.
    BVJSONCoder();
    // Works on the given object, shared and not copied; it must outlive the
    // coder. Null is a coder over nothing.
    explicit BVJSONCoder(nlohmann::json* object);
    // Reads the given object; encodes into it are ignored.
    static Ref<BVJSONCoder> coderReadingJSON(const nlohmann::json* object);

    // The object read from and written to; null for a coder over nothing.
    const nlohmann::json& json() const;

    // Encodes an object that adopts BVJSONCoding; does nothing for others.
    void encodeRootObject(NSObject* object);

    void encodeInteger(long value, std::string_view key);
    void encodeCGPoint(CGPoint value, std::string_view key);
    // Stores texts only; anything else is dropped.
    void encodeObject(NSObject* value, std::string_view key);
    void encodeBool(bool value, std::string_view key);
    // Stores any JSON value unchanged.
    void encodeJson(nlohmann::json value, std::string_view key);
    void encodeDouble(double value, std::string_view key);
    // Stored with the shortest decimal text that reads back as the same float.
    void encodeFloat(float value, std::string_view key);

    long decodeIntegerForKey(std::string_view key) const;
    CGPoint decodeCGPointForKey(std::string_view key) const;
    // The value when it is text, else nil.
    Ref<NSString> decodeObjectForKey(std::string_view key) const;
    bool decodeBoolForKey(std::string_view key) const;
    // The stored value unchanged, JSON null included; nothing when absent.
    std::optional<nlohmann::json> decodeJsonForKey(std::string_view key) const;
    double decodeDoubleForKey(std::string_view key) const;
    float decodeFloatForKey(std::string_view key) const;

    // Any value counts, JSON null included.
    bool containsValueForKey(std::string_view key) const;

    // The JSON object of an object that adopts BVJSONCoding; nothing otherwise.
    static std::optional<nlohmann::json> jsonForObject(NSObject* object);
    // A new instance of a class that adopts BVJSONCoding (itself or through a
    // superclass), initialised from the given object; nil otherwise, and for a
    // class that cannot be instantiated. A null object reads as empty.
    static Ref<NSObject> objectOfType(Class* cls, const nlohmann::json* json);
    static bool classAdoptsJSONCoding(const Class* cls);

private:
    const nlohmann::json* storedValue(std::string_view key) const;
    // Null when the coder may not write; turns a null object into an empty one.
    nlohmann::json* writableObject();

    nlohmann::json m_owned;
    nlohmann::json* m_object { nullptr };
    bool m_readOnly { false };
};
