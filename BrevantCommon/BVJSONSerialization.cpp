#include "BVJSONSerialization.h"

namespace {

// Counts bracket nesting outside strings; the parser itself would accept any depth.
bool nestingExceeds(std::string_view text, size_t limit)
{
    size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return true;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

void setError(Ref<NSError>* error, const std::string& description)
{
    if (error)
        *error = NSError::errorWithDescription(BVJSONParseErrorDomain, BVJSONParseErrorCode, description);
}

}

bool bvParseJSON(std::string_view text, nlohmann::json& out, Ref<NSError>* error)
{
    if (nestingExceeds(text, BVJSONMaximumDepth)) {
        setError(error, "JSON text is nested too deeply.");
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end());
        return true;
    } catch (const nlohmann::json::exception& exception) {
        setError(error, exception.what());
        return false;
    }
}

std::string bvWriteJSON(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
