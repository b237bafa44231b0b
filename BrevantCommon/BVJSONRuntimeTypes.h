/*
 * Specializes objc::Type for JSON values, pointers to them and std::string pointers, which settles
 * how each is held, passed and returned. A JSON argument travels as a pointer to the caller's
 * value and is turned back into a reference on arrival, while a JSON result travels by value. The
 * pointer specializations hand their pointer through unchanged, null included.
 */
#pragma once

#include "TypeEncoding.h"

#include <nlohmann/json.hpp>

#include <string>

// Lets JSON values and out-texts travel through msgSend and registered class
// methods (`requiredParamsExist:failedParam:` takes the command's "params" and
// hands a name back). Both get encodings of their own, so no other canonical
// type shares them.

template<>
struct objc::Type<nlohmann::json> {
    using Canon = const nlohmann::json*;
    using CanonRet = nlohmann::json;
    using Holder = const nlohmann::json*;
    static std::string encode() { return "^{json=}"; }
    static std::string propertyType() { return encode(); }
    // Only the address is kept, so the JSON value must outlive the call it is passed to.
    static const nlohmann::json* hold(const nlohmann::json& value) { return &value; }
    static const nlohmann::json* canon(const nlohmann::json* value) { return value; }
    // A null pointer reads as JSON null, so the receiver can bind a reference without a check.
    static const nlohmann::json& fromCanon(const nlohmann::json* value) { return value ? *value : nullValue(); }
    static nlohmann::json toCanonRet(nlohmann::json value) { return value; }
    static nlohmann::json fromCanonRet(nlohmann::json value) { return value; }

private:
    static const nlohmann::json& nullValue()
    {
        // One shared constant, since the reference handed out must outlive this function.
        static const nlohmann::json null;
        return null;
    }
};

// The canonical form of the above: what registered implementations receive.
template<>
struct objc::Type<const nlohmann::json*> {
    using Canon = const nlohmann::json*;
    using CanonRet = const nlohmann::json*;
    using Holder = const nlohmann::json*;
    // Taken from the value type, so that a parameter declared as a JSON value and one declared as
    // a const pointer have the same encoding.
    static std::string encode() { return objc::Type<nlohmann::json>::encode(); }
    static std::string propertyType() { return encode(); }
    static const nlohmann::json* hold(const nlohmann::json* value) { return value; }
    static const nlohmann::json* canon(const nlohmann::json* value) { return value; }
    static const nlohmann::json* fromCanon(const nlohmann::json* value) { return value; }
    static const nlohmann::json* toCanonRet(const nlohmann::json* value) { return value; }
    static const nlohmann::json* fromCanonRet(const nlohmann::json* value) { return value; }
};

template<>
struct objc::Type<std::string*> {
    using Canon = std::string*;
    using CanonRet = std::string*;
    using Holder = std::string*;
    static std::string encode() { return "^{string=}"; }
    static std::string propertyType() { return encode(); }
    static std::string* hold(std::string* value) { return value; }
    static std::string* canon(std::string* value) { return value; }
    static std::string* fromCanon(std::string* value) { return value; }
    static std::string* toCanonRet(std::string* value) { return value; }
    static std::string* fromCanonRet(std::string* value) { return value; }
};
