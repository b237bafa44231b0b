/*
 * Works out the UTF-16 edits behind typing: which units a backward delete takes, and what the text
 * becomes once a range is replaced.
 */
#include "UITextInputTraits.h"

#include <algorithm>

NSRange UILastCharacterRange(const std::u16string& text)
{
    if (text.empty())
        return { 0, 0 };
    size_t end = text.size();
    // U+1F600 is stored as D83D DE00, so both units go; an unpaired surrogate counts as one.
    bool pair = end >= 2 && text[end - 1] >= 0xDC00 && text[end - 1] <= 0xDFFF && text[end - 2] >= 0xD800 && text[end - 2] <= 0xDBFF;
    return pair ? NSMakeRange(end - 2, 2) : NSMakeRange(end - 1, 1);
}

Ref<NSString> UIStringByReplacingRange(const NSString* text, NSRange range, const std::u16string& replacement, NSUInteger* caret)
{
    std::u16string units = text ? text->utf16() : std::u16string();
    size_t location = std::min<size_t>(range.location, units.size());
    // Measured from the clamped location, so the subtraction cannot wrap: {3, 5} on five units
    // gives length 2.
    size_t length = std::min<size_t>(range.length, units.size() - location);
    units.replace(location, length, replacement);
    if (caret)
        *caret = location + replacement.size();
    return NSString::stringWithCharacters(units);
}
