/*
 * Declares exception names and a C++ exception type that carries a name, a reason and optional
 * details. raise throws one without userInfo; a caller that needs it constructs and throws the
 * exception itself. The names are plain text, so catchers tell kinds apart by comparing name(),
 * not by C++ type.
 */
#pragma once

#include "NSDictionary.h"

#include <exception>
#include <string>


inline constexpr const char* NSGenericException = "NSGenericException";
inline constexpr const char* NSInvalidArgumentException = "NSInvalidArgumentException";
inline constexpr const char* NSRangeException = "NSRangeException";
inline constexpr const char* NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline constexpr const char* NSUndefinedKeyException = "NSUndefinedKeyException";

// Raised where Foundation raises and callers catch: key-value coding, range
// errors, refused messages. Thrown and caught by value.
class NSException : public std::exception {
public:
    NSException(std::string name, std::string reason, Ref<NSDictionary> userInfo = nullptr);
    [[noreturn]] static void raise(std::string name, std::string reason);

    const std::string& name() const { return m_name; }
    const std::string& reason() const { return m_reason; }
    // Null unless the thrower passed one.
    const Ref<NSDictionary>& userInfo() const { return m_userInfo; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_name;
    std::string m_reason;
    Ref<NSDictionary> m_userInfo;
    // Declared after m_name and m_reason, which its initialiser reads: members are initialised in
    // declaration order.
    std::string m_what;
};
