/*
 * Turns JSON text into values and back, accepting only an array or an object at the top level.
 * Both readers share containerFromText, which parses the text and rejects scalars; they differ
 * only in the kind whose absence they log. The writer first has unwritableReason walk the whole
 * value and serialises only when no reason comes back.
 */
#include "BVJSONText.h"

#include "BVJSONSerialization.h"
#include "NSLog.h"

#include <cmath>
#include <vector>

namespace {

std::optional<nlohmann::json> containerFromText(std::string_view text, Ref<NSError>* error)
{
    nlohmann::json value;
    if (!bvParseJSON(text, value, error))
        return std::nullopt;
    // Text such as 42 or "a" parses without error, so this check is what turns it away and fills
    // in the error.
    if (!value.is_array() && !value.is_object()) {
        if (error)
            *error = NSError::errorWithDescription(BVJSONParseErrorDomain, BVJSONParseErrorCode, "JSON text did not start with array or object and option to allow fragments not set.");
        return std::nullopt;
    }
    return value;
}

// The reason JSON cannot carry the value, or nothing. Walks with a stack of
// its own, so a deep value built in code cannot exhaust the thread's stack.
std::optional<std::string> unwritableReason(const nlohmann::json& root)
{
    if (!root.is_array() && !root.is_object())
        return "Invalid top-level type in JSON write";
    // Holds pointers into root, which must not change during the walk. The last element pushed is
    // looked at first, so [NaN, Infinity] is reported as infinite, not as NaN.
    std::vector<const nlohmann::json*> pending { &root };
    while (!pending.empty()) {
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        switch (value->type()) {
        case nlohmann::json::value_t::number_float: {
            double number = value->get<double>();
            if (std::isnan(number))
                return "Invalid number value (NaN) in JSON write";
            if (std::isinf(number))
                return "Invalid number value (infinite) in JSON write";
            break;
        }
        case nlohmann::json::value_t::binary:
            return "Invalid type in JSON write (binary)";
        case nlohmann::json::value_t::discarded:
            return "Invalid type in JSON write (discarded)";
        case nlohmann::json::value_t::array:
        case nlohmann::json::value_t::object:
            for (const auto& element : *value)
                pending.push_back(&element);
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

}

std::optional<nlohmann::json> bvArrayFromJSONString(std::string_view text, Ref<NSError>* error)
{
    auto value = containerFromText(text, error);
    // Also logs when parsing failed. For "{}" the object is returned and this function sets no
    // error, so a null error does not prove that the result is an array.
    if (!value || !value->is_array())
        NSLog("Decoded non-array JSON value into array variable");
    return value;
}

std::optional<nlohmann::json> bvDictionaryFromJSONString(std::string_view text, Ref<NSError>* error)
{
    auto value = containerFromText(text, error);
    if (!value || !value->is_object())
        NSLog("Decoded non-dictionary JSON value into dictionary variable");
    return value;
}

std::optional<std::string> bvJSONString(const nlohmann::json& value, Ref<NSError>* error)
{
    // Checked before any text is produced, so a failure never yields partial output.
    if (auto reason = unwritableReason(value)) {
        if (error)
            *error = NSError::errorWithDescription(BVJSONErrorDomain, BVJSONWriteErrorCode, *reason);
        return std::nullopt;
    }
    return bvWriteJSON(value);
}
