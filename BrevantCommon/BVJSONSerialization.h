#pragma once

#include "NSError.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// Reads text whose value is an object straight into places the caller
// chooses, without building the object: each member's value is read into
// `slotFor(key)`, a later duplicate over the earlier. Answers false for text
// that is not JSON, with `error` set as bvParseJSON sets it, and for JSON
// that is not an object, with `error` untouched. On failure the places
// hold whatever was read before it.
bool bvParseJSONMembers(std::string_view text, const std::function<nlohmann::json&(std::string_view key)>& slotFor, Ref<NSError>* error = nullptr);

// Compact text without whitespace. Invalid UTF-8 is replaced by U+FFFD and a
// non-finite number is written as null, so writing never throws. A fragment
// (below) is written as the text it carries.
std::string bvWriteJSON(const nlohmann::json& value);

// A value that stands for JSON text written ahead (BVJSONWriter), so that a
// large answer can travel inside a payload without being built as a tree.
// `text` must be one valid JSON value. It is carried as binary data of a
// subtype of its own: only bvWriteJSON and BVJSONWriter write it as JSON.
// Parsing never yields binary data, so nothing received can pass for one.
nlohmann::json bvJSONFragment(std::string_view text);
nlohmann::json bvJSONFragment(std::vector<std::uint8_t> text);
// The text of a fragment; nothing for any other value.
std::optional<std::string_view> bvJSONFragmentText(const nlohmann::json& value);
