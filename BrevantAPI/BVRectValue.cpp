/*
 * Reads the text form of a rectangle into four numbers, and defines the two BVValue members that
 * box and unbox a CGRect, keeping all rectangle handling together.
 */
#include "BVRectValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVRectValue)

bool BVRectValue::parseMembers(std::string_view text, CGFloat* members)
{
    if (!text.starts_with("{{"))
        return false;
    size_t close = text.find("}}");
    // The first "}}" must be the very end, which rejects trailing text. Spaces are still present
    // at this point, so an ending of "} }" fails too.
    if (close == std::string_view::npos || close != text.size() - 2)
        return false;
    std::string compact;
    for (char character : text) {
        if (character != ' ' && character != '\t')
            compact += character;
    }
    // "{{1, 2}, {3, 4}}" is now "{{1,2},{3,4}}" and splits into "{{1,2" and "3,4}}"; trimming the
    // braces leaves "1,2" and "3,4", which fill members 0 to 3.
    std::vector<std::string> halves = split(compact, "},{");
    if (halves.size() != 2)
        return false;
    for (size_t half = 0; half < 2; ++half) {
        std::vector<std::string> parts = split(trimmed(halves[half], "{} \t"), ",");
        if (parts.size() != 2)
            return false;
        for (size_t i = 0; i < 2; ++i) {
            if (!parseSingle(parts[i], members[half * 2 + i]))
                return false;
        }
    }
    return true;
}

Ref<BVValue> BVValue::valueWithRect(CGRect value)
{
    return makeValue(BVRectValue::staticClass(), NSValue::valueWith(value).get());
}

CGRect BVValue::rectValue() const
{
    return BVRectValue::structOf(this);
}

void BVRectValue::describe(objc::ClassBuilder<BVRectValue>& builder)
{
    registerValueClass(builder);
}
