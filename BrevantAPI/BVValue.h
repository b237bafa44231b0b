#pragma once

#include "BVJSONWriter.h"
#include "CGGeometry.h"
#include "ClassBuilder.h"
#include "NSCoder.h"
#include "NSCopying.h"
#include "NSError.h"
#include "NSString.h"
#include "TypeEncoding.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <string>
#include <string_view>

class BVProperty;
class BVValue;
class NSDate;
class UIColor;
class UIFont;

// Kinds of comparison, single bits so that a class can announce its kinds as
// one mask. 1 and 8 are unused.
using BVComparisonType = NSUInteger;
inline constexpr BVComparisonType BVComparisonTypeNone = 0;
inline constexpr BVComparisonType BVComparisonTypeIsEqualTo = 2;
inline constexpr BVComparisonType BVComparisonTypeIsNotEqualTo = 4;
inline constexpr BVComparisonType BVComparisonTypeIsGreaterThan = 16;
inline constexpr BVComparisonType BVComparisonTypeIsLessThan = 32;
inline constexpr BVComparisonType BVComparisonTypeContains = 64;
inline constexpr BVComparisonType BVComparisonTypeLike = 128;

// Two parallel tables of the seven kinds, "None" first.
inline constexpr size_t BVComparisonTypeCount = 7;
extern const BVComparisonType BVComparisonTypes[BVComparisonTypeCount];
extern const char* const BVComparisonTypeStrings[BVComparisonTypeCount];

// The text of an object kind that holds nothing.
inline constexpr const char* BVValueNilText = "(nil)";

// Out places of the class operations travel through msgSend with encodings of
// their own, so no other canonical type shares them.
template<>
struct objc::Type<Ref<BVValue>*> {
    using Canon = Ref<BVValue>*;
    using CanonRet = Ref<BVValue>*;
    using Holder = Ref<BVValue>*;
    static std::string encode() { return "^{BVValueRef=}"; }
    static std::string propertyType() { return encode(); }
    static Ref<BVValue>* hold(Ref<BVValue>* value) { return value; }
    static Ref<BVValue>* canon(Ref<BVValue>* value) { return value; }
    static Ref<BVValue>* fromCanon(Ref<BVValue>* value) { return value; }
    static Ref<BVValue>* toCanonRet(Ref<BVValue>* value) { return value; }
    static Ref<BVValue>* fromCanonRet(Ref<BVValue>* value) { return value; }
};

template<>
struct objc::Type<Ref<NSError>*> {
    using Canon = Ref<NSError>*;
    using CanonRet = Ref<NSError>*;
    using Holder = Ref<NSError>*;
    static std::string encode() { return "^{NSErrorRef=}"; }
    static std::string propertyType() { return encode(); }
    static Ref<NSError>* hold(Ref<NSError>* value) { return value; }
    static Ref<NSError>* canon(Ref<NSError>* value) { return value; }
    static Ref<NSError>* fromCanon(Ref<NSError>* value) { return value; }
    static Ref<NSError>* toCanonRet(Ref<NSError>* value) { return value; }
    static Ref<NSError>* fromCanonRet(Ref<NSError>* value) { return value; }
};

// What a built-in value class answers about a property, callable without a
// message send: a reader that asks about thousands of properties in a row
// (the element tree) decides and writes with these and gets what the class
// operation tryWrapValueOfProperty followed by jsonValue would give.
struct BVValueKind {
    Class* (*valueClass)();
    bool (*claimsType)(std::string_view type);
    // Depends on the object's class only, and for a box on its encoding and
    // size, so that a reader may answer once for all boxes of one getter.
    bool (*isOfKind)(NSObject* object);
    // The value the class operation makes of `read`: `claimed` when the class
    // took the property by its type, otherwise because isOfKind(read).
    Ref<BVValue> (*makeValue)(NSObject* read, bool claimed);
    // The JSON text of that value's jsonValue, written without making it and
    // without keeping `read`; null for a class whose values are seldom read
    // this way.
    void (*writeJSON)(BVJSONWriter& writer, NSObject* read, bool claimed);
};

// One property value of a view with its text form, JSON form and comparisons.
// Each subclass adds one field, `value`. The class operations are runtime
// class methods, so the factory asks a class object and a subclass inherits
// or overrides them; the static fronts below send them.
class BVValue : public NSObject, public NSCoding, public NSCopying {
    OBJC_CLASS(BVValue, NSObject)
public:
    BVValue() = default;

    // Stores the object when it is of the class's kind; otherwise the empty
    // or zero value stays.
    virtual void initWithObject(NSObject* object);
    virtual BVComparisonType supportedComparisons() const { return 0; }
    virtual std::string stringValue() const { return "Undefined"; }
    virtual nlohmann::json jsonValue() const { return nullptr; }
    // Whether `other` stands in the relation to the receiver. Another class,
    // or a kind the class does not handle, is logged and answers false.
    bool compare(const BVValue* other, BVComparisonType comparison) const;
    // An independent value of the receiver's class holding an equal value.
    Ref<BVValue> copy() const;
    Ref<NSObject> copyWithZone(NSZone*) const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    // A new value of `cls` made with initWithObject, or null for a class that
    // is not a value class.
    static Ref<BVValue> makeValue(const Class* cls, NSObject* object);

    // The class operations, sent to `cls` ("tryWrapObject:outWrappedObject:"
    // and so on). The places are written only on success and only when given.
    static bool tryWrapObject(Class* cls, NSObject* object, Ref<BVValue>* outWrappedObject = nullptr);
    static bool tryWrapValueOfProperty(Class* cls, BVProperty* property, NSObject* object, Ref<BVValue>* outWrappedObject = nullptr);
    static bool tryParseString(Class* cls, std::string_view text, Ref<BVValue>* outValue);
    static bool tryParseString(Class* cls, std::string_view text, Ref<BVValue>* outValue, Ref<NSError>* outError);
    // The kind of a built-in value class whose tryWrapValueOfProperty is
    // still its own; null for any other class (a subclass, a class of an
    // extension, a replaced operation), which is asked through the message.
    static const BVValueKind* kindOf(const Class* cls);

    // BVValue(BVStringValue) ... BVValue(BVFontValue): constructors and typed
    // accessors, defined with their classes. The accessors of a value of
    // another class answer the zero value, except boolValue and colorValue,
    // which raise NSInternalInconsistencyException.
    static Ref<BVValue> valueWithString(const NSString* string);
    static Ref<BVValue> valueWithBool(bool value);
    bool boolValue() const;
    static Ref<BVValue> valueWithFloat(float value);
    static Ref<BVValue> valueWithDouble(double value);
    static Ref<BVValue> valueWithInteger(long long value);
    static Ref<BVValue> valueWithDate(const NSDate* date);
    NSDate* dateValue() const;
    static Ref<BVValue> valueWithPoint(CGPoint point);
    CGPoint pointValue() const;
    static Ref<BVValue> valueWithRect(CGRect rect);
    CGRect rectValue() const;
    static Ref<BVValue> valueWithSize(CGSize size);
    CGSize sizeValue() const;
    static Ref<BVValue> valueWithEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets edgeInsetsValue() const;
    static Ref<BVValue> valueWithColor(UIColor* color);
    UIColor* colorValue() const;
    static Ref<BVValue> valueWithFont(UIFont* font);
    UIFont* fontValue() const;

    // The base's class operations: every one answers false.
    static bool tryWrapObjectImpl(Class* cls, NSObject* object, Ref<BVValue>* outWrappedObject);
    static bool tryWrapValueOfPropertyImpl(Class* cls, NSObject* property, NSObject* object, Ref<BVValue>* outWrappedObject);
    static bool tryParseStringImpl(Class* cls, NSObject* text, Ref<BVValue>* outValue, Ref<NSError>* outError);

    static void describe(objc::ClassBuilder<BVValue>& builder);

protected:
    // The relation, once the class and the kind were checked.
    virtual bool compareValue(const BVValue* other, BVComparisonType comparison) const;
    // Gives `copy` (a fresh instance of the receiver's class) the receiver's value.
    virtual void copyValueInto(BVValue* copy) const;

    // Shared by the subclasses: a parse failure in the agent domain, code 0,
    // with the text as its description, stored only when a place is given.
    static bool failParse(Ref<NSError>* outError, const char* message);
    // A number as the decimal-style formatter reads it, narrowed to single
    // precision; false for text that does not read or a value beyond it.
    static bool parseSingle(std::string_view text, CGFloat& out);
    // Splits the inside of "{...}" at "," after the rules of the brace forms:
    // the text starts with "{", its first "}" is its last character, and
    // braces and blanks at both ends are stripped.
    static bool splitBraced(std::string_view text, std::vector<std::string>& parts);
    static std::string trimmed(std::string_view text, std::string_view characters);
    // The members of a box of a structure of `count` numbers whose encoding
    // is `doubleType` or its single-precision sister `floatType`.
    static bool unboxMembers(NSObject* object, std::string_view doubleType, std::string_view floatType, CGFloat* members, size_t count);
    static std::vector<std::string> split(std::string_view text, std::string_view separator);
};

namespace BVValueDetail {
// Whether `type` is the property type of C++ type T ("B", `@"NSString"`).
template<typename T>
bool isPropertyTypeOf(std::string_view type)
{
    static const std::string encoded = objc::Type<T>::propertyType();
    return type == encoded;
}

// Enters the kind of the class named `className` whose property operation is `operation`.
void registerKind(const char* className, IMP operation, const BVValueKind* kind);
}

// The class operations of a value class V from a few static members of V:
//   static bool isOfKind(NSObject* object);       the kind test
//   static bool claimsType(std::string_view type); the tag
//   static bool parse(std::string_view text, Ref<BVValue>& out);
//   static constexpr const char* parseError;
// an optional `static Ref<NSObject> propertyObject(NSObject* read)` that
// turns a read value into what initWithObject gets when the tag matches, and
// an optional `static void writeJSONOf(BVJSONWriter&, NSObject* object)` that
// writes the jsonValue of the value initWithObject(object) makes, and with
// propertyObject an optional `writeJSONOfPropertyRead(BVJSONWriter&, NSObject* read)`
// that writes it for the object propertyObject(read) without making that.
template<typename V>
struct BVValueClassMethods {
    static bool tryWrapObject(Class* cls, NSObject* object, Ref<BVValue>* out)
    {
        if (!V::isOfKind(object))
            return false;
        if (out)
            *out = BVValue::makeValue(cls, object);
        return true;
    }

    // Reading may raise (an unknown key, a failing getter); the factory turns
    // that into "no value".
    static bool tryWrapValueOfProperty(Class* cls, NSObject* propertyObject, NSObject* object, Ref<BVValue>* out);

    static bool tryParseString(Class* cls, NSObject* textObject, Ref<BVValue>* out, Ref<NSError>* outError)
    {
        (void)cls;
        auto* text = objc_cast<NSString>(textObject);
        Ref<BVValue> parsed;
        if (!text || !V::parse(text->UTF8String(), parsed) || !parsed) {
            if (outError)
                *outError = parseErrorFor(V::parseError);
            return false;
        }
        if (out)
            *out = std::move(parsed);
        return true;
    }

    static Ref<NSError> parseErrorFor(const char* message);

    static NSObject* objectOfRead(NSObject* read, bool claimed, Ref<NSObject>& holder)
    {
        if constexpr (requires { V::propertyObject(read); }) {
            if (claimed) {
                holder = V::propertyObject(read);
                return holder.get();
            }
        }
        return read;
    }
    static Ref<BVValue> makeValueOfRead(NSObject* read, bool claimed)
    {
        Ref<NSObject> holder;
        return BVValue::makeValue(V::staticClass(), objectOfRead(read, claimed, holder));
    }
    static void writeJSONOfRead(BVJSONWriter& writer, NSObject* read, bool claimed)
    {
        if constexpr (requires { V::writeJSONOfPropertyRead(writer, read); }) {
            if (claimed) {
                V::writeJSONOfPropertyRead(writer, read);
                return;
            }
        }
        Ref<NSObject> holder;
        V::writeJSONOf(writer, objectOfRead(read, claimed, holder));
    }
    static constexpr BVValueKind kind = {
        &V::staticClass,
        &V::claimsType,
        &V::isOfKind,
        &makeValueOfRead,
        [] {
            if constexpr (requires(BVJSONWriter& writer, NSObject* object) { V::writeJSONOf(writer, object); })
                return &writeJSONOfRead;
            else
                return nullptr;
        }(),
    };

    template<typename Builder>
    static void registerOn(Builder& builder)
    {
        builder.template classMethod<&tryWrapObject>("tryWrapObject:outWrappedObject:");
        builder.template classMethod<&tryWrapValueOfProperty>("tryWrapValueOfProperty:fromObject:outWrappedObject:");
        builder.template classMethod<&tryParseString>("tryParseString:outValue:outError:");
        using PropertyThunk = typename objc::FunctionTraits<decltype(&tryWrapValueOfProperty)>::template Apply<objc::ClassThunk, &tryWrapValueOfProperty>;
        BVValueDetail::registerKind(V::className(), PropertyThunk::typed().imp, &kind);
    }
};

namespace BVValueDetail {
// The descriptor's own texts; empty for anything that is no descriptor.
const std::string& propertyName(NSObject* property);
const std::string& propertyType(NSObject* property);
Ref<NSError> parseError(const char* message);

// While one lives on this thread, the value classes asked about `property`
// of `object` share a single read of it, failure included: the factory asks
// each class in turn, and reading the property anew for each is most of the
// cost of listing a view's properties.
class PropertyReadScope {
public:
    // `getter`, when given, is the boxing getter key-value coding would
    // call for the property on the object's class, looked up ahead.
    PropertyReadScope(NSObject* property, NSObject* object, const objc::Method* getter = nullptr);
    ~PropertyReadScope();
    PropertyReadScope(const PropertyReadScope&) = delete;
    PropertyReadScope& operator=(const PropertyReadScope&) = delete;

private:
    friend NSObject* readProperty(NSObject* property, NSObject* object, Ref<NSObject>& holder);
    NSObject* m_property;
    NSObject* m_object;
    const objc::Method* m_getter;
    bool m_done { false };
    Ref<NSObject> m_value;
    std::exception_ptr m_failure;
    PropertyReadScope* m_previous;
};

// Key-value read of the property; may raise like valueForKey. A shared read
// stays held by its scope, any other is held by `holder`.
NSObject* readProperty(NSObject* property, NSObject* object, Ref<NSObject>& holder);
}

template<typename V>
bool BVValueClassMethods<V>::tryWrapValueOfProperty(Class* cls, NSObject* property, NSObject* object, Ref<BVValue>* out)
{
    if (!property)
        return false;
    Ref<NSObject> holder;
    NSObject* read = BVValueDetail::readProperty(property, object, holder);
    if (V::claimsType(BVValueDetail::propertyType(property))) {
        if (out) {
            if constexpr (requires { V::propertyObject(read); })
                *out = BVValue::makeValue(cls, V::propertyObject(read).get());
            else
                *out = BVValue::makeValue(cls, read);
        }
        return true;
    }
    return tryWrapObject(cls, read, out);
}

template<typename V>
Ref<NSError> BVValueClassMethods<V>::parseErrorFor(const char* message)
{
    return BVValueDetail::parseError(message);
}
