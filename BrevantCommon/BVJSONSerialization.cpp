#include "BVJSONSerialization.h"

#include "BVJSONWriter.h"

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

namespace {

// "BVJS": binary data of this subtype is JSON text.
constexpr std::uint64_t kFragmentSubtype = 0x42564A53;

// The length of the fragments' texts in the value, and whether it has any.
bool measureFragments(const nlohmann::json& value, size_t& length)
{
    if (value.is_binary()) {
        auto text = bvJSONFragmentText(value);
        length += text ? text->size() : 0;
        return text.has_value();
    }
    bool found = false;
    if (value.is_structured()) {
        for (const nlohmann::json& member : value)
            found |= measureFragments(member, length);
    }
    return found;
}

}

std::string bvWriteJSON(const nlohmann::json& value)
{
    size_t fragmentLength = 0;
    if (!measureFragments(value, fragmentLength))
        return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    BVJSONWriter writer;
    writer.reserve(fragmentLength + 4096);
    writer.value(value);
    return std::string(writer.text());
}

nlohmann::json bvJSONFragment(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return bvJSONFragment(std::vector<std::uint8_t>(bytes, bytes + text.size()));
}

nlohmann::json bvJSONFragment(std::vector<std::uint8_t> text)
{
    return nlohmann::json::binary(std::move(text), kFragmentSubtype);
}

std::optional<std::string_view> bvJSONFragmentText(const nlohmann::json& value)
{
    if (!value.is_binary())
        return std::nullopt;
    const nlohmann::json::binary_t& binary = value.get_binary();
    if (!binary.has_subtype() || binary.subtype() != kFragmentSubtype)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(binary.data()), binary.size());
}
