/*
 * Lets typed C++ arguments be formatted without C varargs. format turns each argument into a
 * FormatArg through toFormatArg, which picks the kind at compile time, and passes the array with
 * its count to formatArgs, which reads the format at run time. The FormatArgs borrow text and
 * objects, so they must not outlive the values they were made from.
 */
#pragma once

#include "Ref.h"

#include <string>
#include <string_view>
#include <type_traits>

class NSObject;

// printf-style formatting with the platform's "%@" (an object's description),
// type-safe: every argument is classified here, so a wrong conversion letter
// prints a best-effort text, never undefined behaviour.
namespace objc {

// `kind` tells which one field holds the value; the others keep their defaults.
struct FormatArg {
    enum class Kind { None, Signed, Unsigned, Double, Text, Object, Pointer, UTF16Unit };
    Kind kind { Kind::None };
    long long i { 0 };
    unsigned long long u { 0 };
    double d { 0 };
    std::string_view text;
    const NSObject* object { nullptr };
    const void* pointer { nullptr };
};

template<typename T>
constexpr bool isRef = false;
template<typename T>
constexpr bool isRef<Ref<T>> = true;

template<typename T>
FormatArg toFormatArg(const T& value)
{
    using V = std::remove_cvref_t<T>;
    FormatArg arg;
    // Tested before the integer branches: char16_t is an unsigned integral type too and would
    // otherwise print as a number under "%@".
    if constexpr (std::is_same_v<V, char16_t>) {
        arg.kind = FormatArg::Kind::UTF16Unit;
        arg.u = value;
    } else if constexpr (std::is_same_v<V, bool> || (std::is_integral_v<V> && std::is_signed_v<V>)) {
        arg.kind = FormatArg::Kind::Signed;
        arg.i = value;
    } else if constexpr (std::is_integral_v<V>) {
        arg.kind = FormatArg::Kind::Unsigned;
        arg.u = value;
    } else if constexpr (std::is_enum_v<V>) {
        arg.kind = FormatArg::Kind::Signed;
        arg.i = static_cast<long long>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        arg.kind = FormatArg::Kind::Double;
        arg.d = value;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, std::string_view>) {
        arg.kind = FormatArg::Kind::Text;
        arg.text = value;
    } else if constexpr (std::is_array_v<V> || std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        arg.kind = FormatArg::Kind::Text;
        const char* chars = value;
        // A null C string must be caught here, as building a string_view from it is undefined.
        arg.text = chars ? std::string_view(chars) : std::string_view("(null)");
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        arg.kind = FormatArg::Kind::Object;
    } else if constexpr (std::is_pointer_v<V> && std::is_base_of_v<NSObject, std::remove_cv_t<std::remove_pointer_t<V>>>) {
        // Comes before the general pointer branch, which would lose the description. is_base_of
        // needs a complete class, so its definition must be visible at the call.
        arg.kind = FormatArg::Kind::Object;
        arg.object = value;
    } else if constexpr (std::is_pointer_v<V>) {
        arg.kind = FormatArg::Kind::Pointer;
        arg.pointer = value;
    } else if constexpr (isRef<V>) {
        arg.kind = FormatArg::Kind::Object;
        arg.object = value.get();
    } else {
        static_assert(sizeof(V) == 0, "unsupported format argument");
    }
    return arg;
}

std::string formatArgs(std::string_view format, const FormatArg* args, size_t count);

template<typename... Args>
std::string format(std::string_view format, const Args&... args)
{
    // The extra empty FormatArg keeps the array from having zero length when there are no
    // arguments; the count leaves it out.
    const FormatArg list[] = { toFormatArg(args)..., FormatArg {} };
    return formatArgs(format, list, sizeof...(Args));
}

// "%p" of an address, without a trip through printf: an object's identity
// text where it is wanted once per view or per touch.
std::string pointerText(const void* pointer);

}
