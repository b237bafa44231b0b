#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The one place where JSON text from outside becomes a value and a value
// becomes wire text, so that every reader gets the same limits and errors.

inline constexpr const char* BVJSONParseErrorDomain = "NSCocoaErrorDomain";
inline constexpr long BVJSONParseErrorCode = 3840;
// Deeper nesting is refused before parsing: copying, writing and comparing
// JSON values recurse, and a frame of brackets must not exhaust the stack.
inline constexpr size_t BVJSONMaximumDepth = 512;

// Parses UTF-8 JSON text. On failure answers false and, when given, sets
// `error` (domain BVJSONParseErrorDomain, code BVJSONParseErrorCode, the
// parser's message as description); `out` is then left unchanged.
bool bvParseJSON(std::string_view text, nlohmann::json& out, Ref<NSError>* error = nullptr);

// Compact text without whitespace. Invalid UTF-8 is replaced by U+FFFD and a
// non-finite number is written as null, so writing never throws.
std::string bvWriteJSON(const nlohmann::json& value);
