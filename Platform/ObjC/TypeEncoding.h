/*
 * Maps C++ types at compile time to runtime encoding text and to the canonical types in which
 * values cross a method call. For an argument, hold makes the Holder value, canon lends the
 * canonical value from it and fromCanon turns that back into the C++ type; a result goes through
 * toCanonRet and, where the type has it, fromCanonRet. signatureEncoding joins the parts of a
 * whole method into one interned string, and OBJC_STRUCT adds a structure by listing its members.
 */
#pragma once

#include "NSObject.h"

#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

class NSException;

// Type encodings are derived from C++ types, never written by hand. Each
// encoding letter has exactly one canonical C++ type, so two implementations
// with equal encodings have the same function type and may replace each other.
namespace objc {

// Specialised by OBJC_STRUCT for the structures the runtime can box.
template<typename T>
struct StructInfo {
    // A type without an OBJC_STRUCT line stays false here, which keeps it away from the structure
    // specialisation of Type below.
    static constexpr bool isStruct = false;
};

template<typename T, typename = void>
struct Type {
    // The condition depends on T, so it fires only when an unsupported type is really used, not
    // when the header is read.
    static_assert(sizeof(T) == 0, "this C++ type has no runtime encoding");
};

// Must not return: fromCanon relies on it to keep an object of the wrong class from reaching the
// static_cast.
[[noreturn]] void throwInvalidArgument(const std::string& reason);

template<char Code, typename C>
struct ScalarType {
    using Canon = C;
    using CanonRet = C;
    using Holder = C;
    static std::string encode() { return std::string(1, Code); }
    static std::string propertyType() { return encode(); }
};

template<typename T, char Code, typename C>
struct ConvertedScalar : ScalarType<Code, C> {
    static C hold(T value) { return static_cast<C>(value); }
    static C canon(C value) { return value; }
    static T fromCanon(C value) { return static_cast<T>(value); }
    static C toCanonRet(T value) { return static_cast<C>(value); }
    static T fromCanonRet(C value) { return static_cast<T>(value); }
};

// clang-format off
template<> struct Type<bool> : ConvertedScalar<bool, 'B', bool> { };
// Plain char shares 'c' and the canonical signed char with signed char, though C++ treats them as
// distinct types.
template<> struct Type<char> : ConvertedScalar<char, 'c', signed char> { };
template<> struct Type<signed char> : ConvertedScalar<signed char, 'c', signed char> { };
template<> struct Type<unsigned char> : ConvertedScalar<unsigned char, 'C', unsigned char> { };
template<> struct Type<short> : ConvertedScalar<short, 's', short> { };
template<> struct Type<unsigned short> : ConvertedScalar<unsigned short, 'S', unsigned short> { };
template<> struct Type<int> : ConvertedScalar<int, 'i', int> { };
template<> struct Type<unsigned> : ConvertedScalar<unsigned, 'I', unsigned> { };
template<> struct Type<long> : ConvertedScalar<long, 'q', long> { };
// long and long long share 'q' with long as the canonical type, so functions taking either have
// the same canonical signature.
template<> struct Type<long long> : ConvertedScalar<long long, 'q', long> { };
template<> struct Type<unsigned long> : ConvertedScalar<unsigned long, 'Q', unsigned long> { };
template<> struct Type<unsigned long long> : ConvertedScalar<unsigned long long, 'Q', unsigned long> { };
template<> struct Type<float> : ConvertedScalar<float, 'f', float> { };
template<> struct Type<double> : ConvertedScalar<double, 'd', double> { };
template<> struct Type<SEL> : ConvertedScalar<SEL, ':', SEL> { };
template<> struct Type<Class*> : ConvertedScalar<Class*, '#', Class*> { };
template<> struct Type<const char*> : ConvertedScalar<const char*, '*', const char*> { };
// clang-format on

template<>
struct Type<void> {
    using CanonRet = void;
    // There is no Canon and no hold here, so void works as a result but not as an argument.
    static std::string encode() { return "v"; }
};

template<typename E>
struct Type<E, std::enable_if_t<std::is_enum_v<E>>> {
    // An enum encodes as its underlying type: one over unsigned char gives "C". Values are cast
    // back without a check that they name an enumerator.
    static std::string encode() { return Type<std::underlying_type_t<E>>::encode(); }
    static std::string propertyType() { return encode(); }
    using Canon = typename Type<std::underlying_type_t<E>>::Canon;
    using CanonRet = Canon;
    using Holder = Canon;
    static Canon hold(E value) { return static_cast<Canon>(value); }
    static Canon canon(Canon value) { return value; }
    static E fromCanon(Canon value) { return static_cast<E>(value); }
    static Canon toCanonRet(E value) { return static_cast<Canon>(value); }
    static E fromCanonRet(Canon value) { return static_cast<E>(value); }
};

template<typename S>
struct Type<S, std::enable_if_t<StructInfo<S>::isStruct>> {
    using Canon = S;
    using CanonRet = S;
    using Holder = S;
    static std::string encode() { return std::string("{") + StructInfo<S>::name + "=" + StructInfo<S>::fields() + "}"; }
    static std::string propertyType() { return encode(); }
    // These hand back references to their argument, so a result is valid only while that argument
    // lives.
    static const S& hold(const S& value) { return value; }
    static const S& canon(const S& value) { return value; }
    static const S& fromCanon(const S& value) { return value; }
    static const S& toCanonRet(const S& value) { return value; }
    static const S& fromCanonRet(const S& value) { return value; }
};

template<typename T>
std::string objectPropertyType()
{
    // Plain NSObject gets a bare "@"; a subclass adds its name, as in @"NSString".
    if constexpr (std::is_same_v<T, NSObject>)
        return "@";
    else
        return std::string("@\"") + T::className() + "\"";
}

// Object arguments travel as borrowed NSObject*, object results as Ref<NSObject>.
template<typename T>
struct Type<T*, std::enable_if_t<std::is_base_of_v<NSObject, T>>> {
    using Canon = NSObject*;
    using CanonRet = Ref<NSObject>;
    using Holder = NSObject*;
    static std::string encode() { return "@"; }
    static std::string propertyType() { return objectPropertyType<T>(); }
    // Takes no reference: the caller's object must outlive the use of the pointer.
    static NSObject* hold(T* value) { return value; }
    static NSObject* canon(NSObject* value) { return value; }
    // The result is wrapped in a Ref so that it can outlive the method's own references.
    static Ref<NSObject> toCanonRet(T* value) { return Ref<NSObject>(value); }
    static T* fromCanon(NSObject* value)
    {
        if (!value)
            return nullptr;
        // Any object is an NSObject, so the class check is needed only for subclasses; null has
        // already passed through without one.
        if constexpr (std::is_same_v<T, NSObject>) {
            return value;
        } else {
            if (!value->isKindOf<T>())
                throwInvalidArgument(std::string("object is not a ") + T::className());
            return static_cast<T*>(value);
        }
    }
};

template<typename T>
struct Type<Ref<T>, std::enable_if_t<std::is_base_of_v<NSObject, T>>> {
    using Canon = NSObject*;
    using CanonRet = Ref<NSObject>;
    using Holder = NSObject*;
    static std::string encode() { return "@"; }
    static std::string propertyType() { return objectPropertyType<T>(); }
    static NSObject* hold(const Ref<T>& value) { return value.get(); }
    static NSObject* canon(NSObject* value) { return value; }
    // Borrows the class check from the raw pointer form, then makes a Ref, so the receiver may
    // keep the argument.
    static Ref<T> fromCanon(NSObject* value) { return Ref<T>(Type<T*>::fromCanon(value)); }
    static Ref<NSObject> toCanonRet(Ref<T> value) { return Ref<NSObject>(std::move(value)); }
    static Ref<T> fromCanonRet(Ref<NSObject> value) { return Ref<T>(Type<T*>::fromCanon(value.get())); }
};

template<>
struct Type<std::nullptr_t> : Type<NSObject*> {
    static NSObject* hold(std::nullptr_t) { return nullptr; }
};

// C++ text travels as an NSString; nil reads back as the empty text.
template<>
struct Type<std::string> {
    using Canon = NSObject*;
    using CanonRet = Ref<NSObject>;
    using Holder = Ref<NSObject>;
    static std::string encode() { return "@"; }
    static std::string propertyType() { return "@\"NSString\""; }
    // The Holder is a Ref here because it owns the text object; it must outlive the pointer that
    // canon lends out.
    static Ref<NSObject> hold(const std::string& value);
    static NSObject* canon(const Ref<NSObject>& value) { return value.get(); }
    static std::string fromCanon(NSObject* value);
    static Ref<NSObject> toCanonRet(const std::string& value) { return hold(value); }
    static std::string fromCanonRet(const Ref<NSObject>& value) { return fromCanon(value.get()); }
};

// Strips const and references, so a `const std::string&` parameter finds Type<std::string>.
template<typename T>
using Bare = std::remove_cvref_t<T>;
template<typename T>
using CanonOf = typename Type<Bare<T>>::Canon;
template<typename T>
using CanonRetOf = typename Type<Bare<T>>::CanonRet;

const std::string* internEncoding(const std::string& text);

// The interned method encoding of R(Self, SEL, A...), e.g. "v@:{CGPoint=dd}".
template<typename R, typename Self, typename... A>
const std::string* signatureEncoding()
{
    // The static builds the string once per signature; later calls return the same pointer. The
    // ":" stands for the selector, so a void method on an object with one int gives "v@:i".
    static const std::string* encoding = internEncoding((std::string(Type<Bare<R>>::encode() + Type<Self>::encode() + ":") + ... + Type<Bare<A>>::encode()));
    return encoding;
}

template<typename... M>
struct FieldList { };

template<auto Member>
struct MemberType;
// Matches a pointer to member to recover the field's type: &CGPoint::x yields the type of x.
template<typename S, typename F, F S::*Member>
struct MemberType<Member> {
    using type = F;
};

template<auto... Members>
std::string fieldEncodings()
{
    // Fields are encoded in the order listed, so the list must follow the structure's own order.
    return (std::string() + ... + Type<typename MemberType<Members>::type>::encode());
}

// An encoding with its doubles as floats, as single-precision platforms
// encode the same structure: "{CGRect={CGPoint=ff}{CGSize=ff}}".
std::string singlePrecisionEncoding(std::string_view encoding);
// The same with the member names of a flat structure, "{CGPoint="x"f"y"f}";
// `members` is the member list OBJC_STRUCT was given.
std::string namedSinglePrecisionEncoding(std::string_view name, std::string_view members, std::string_view encoding);

template<typename S>
    requires StructInfo<S>::isStruct
std::string singlePrecisionEncoding()
{
    return singlePrecisionEncoding(Type<S>::encode());
}

// Takes name and member list from OBJC_STRUCT, so they cannot drift from the encoding they label.
template<typename S>
    requires StructInfo<S>::isStruct
std::string namedSinglePrecisionEncoding()
{
    return namedSinglePrecisionEncoding(StructInfo<S>::name, StructInfo<S>::members, Type<S>::encode());
}

}

// Gives a plain structure its encoding: OBJC_STRUCT(CGPoint, &CGPoint::x, &CGPoint::y)
// encodes as "{CGPoint=dd}".
#define OBJC_STRUCT_NAMED(Struct, Name, ...)                                              \
    template<>                                                                            \
    struct objc::StructInfo<Struct> {                                                     \
        static constexpr bool isStruct = true;                                            \
        static constexpr const char* name = Name;                                         \
        static constexpr const char* members = #__VA_ARGS__;                              \
        static std::string fields() { return ::objc::fieldEncodings<__VA_ARGS__>(); }     \
    };
// Use it at global scope and before Type<Struct> is first needed: a specialisation must be
// declared before the template is instantiated for that type. OBJC_STRUCT_NAMED is for types whose
// encoded name differs from the C++ one.
#define OBJC_STRUCT(Struct, ...) OBJC_STRUCT_NAMED(Struct, #Struct, __VA_ARGS__)
