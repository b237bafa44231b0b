#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// JSON text for arrays and objects, as web automation exchanges it with pages.

inline constexpr const char* BVJSONErrorDomain = "com.quorbel.brevant.json";
inline constexpr long BVJSONWriteErrorCode = 1;

// Parses text whose top level is an array or an object; anything else, or a
// parser error, gives nothing and the error. A result that is not an array is
// logged and returned all the same, so callers check the kind.
std::optional<nlohmann::json> bvArrayFromJSONString(std::string_view text, Ref<NSError>* error = nullptr);
// The same, expecting an object.
std::optional<nlohmann::json> bvDictionaryFromJSONString(std::string_view text, Ref<NSError>* error = nullptr);

// Compact text of an array or an object. A value JSON cannot carry (another
// top level, a non-finite number, binary data) gives nothing and an error in
// BVJSONErrorDomain with code BVJSONWriteErrorCode. Invalid UTF-8 is replaced.
std::optional<std::string> bvJSONString(const nlohmann::json& value, Ref<NSError>* error = nullptr);
