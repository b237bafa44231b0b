/*
 * Reads geometry values from brace text and stores them in an NSCoder as strings. Encoding formats
 * a value with the NSStringFrom functions and stores the text under a key. Decoding fetches that
 * string and hands it to a checked reader, which parses it into numbers plus a shape and accepts
 * only the shape its type needs. The unchecked readers and the decoders fall back to zero values,
 * but a decoder also fails the coder when text is present and malformed.
 */
#include "CGGeometryCoding.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace {

// Reads nested braces of numbers: "{1, 2}" has the shape "{nn}",
// "{{1, 2}, {3, 4}}" the shape "{{nn}{nn}}".
bool readGeometry(std::string_view text, std::string& shape, std::vector<double>& numbers)
{
    size_t i = 0;
    int depth = 0;
    // True at the start, after an opening brace and after a comma. This one flag rejects "{}",
    // "{1,}" and "{1 2}".
    bool expectItem = true;
    auto skipBlanks = [&] {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        char c = text[i];
        if (c == '{') {
            if (!expectItem)
                return false;
            // The flag stays true, because the new brace must itself hold an item.
            shape += '{';
            ++depth;
            ++i;
        } else if (c == '}') {
            if (depth == 0 || expectItem)
                return false;
            shape += '}';
            --depth;
            ++i;
            expectItem = false;
            if (depth == 0) {
                // Once the outermost brace closes only blanks may follow, so "{1, 2} x" is
                // refused.
                skipBlanks();
                return i == text.size();
            }
        } else if (c == ',') {
            if (expectItem || depth == 0)
                return false;
            expectItem = true;
            ++i;
        } else {
            if (!expectItem || depth == 0)
                return false;
            double value = 0;
            // The parse ignores the locale and stops at the first character that is not part of
            // the number. It also takes "inf", so the text of CGRectNull reads back as null; an
            // out-of-range number is an error.
            auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), value);
            if (error != std::errc() || end == text.data() + i)
                return false;
            i = static_cast<size_t>(end - text.data());
            numbers.push_back(value);
            shape += 'n';
            expectItem = false;
        }
        skipBlanks();
    }
    // Reached when the text is blank or ends with a brace still open.
    return false;
}

std::optional<std::vector<double>> readShape(std::string_view text, std::string_view expected)
{
    std::string shape;
    std::vector<double> numbers;
    // Matching the shape also fixes how many numbers there are, which lets the callers index the
    // vector without checking. "{1, 2, 3}" yields "{nnn}" and fails against "{nn}".
    if (!readGeometry(text, shape, numbers) || shape != expected)
        return std::nullopt;
    return numbers;
}

void encodeText(NSCoder* coder, const std::string& text, std::string_view key)
{
    coder->encodeObject(NSString::create(text), key);
}

// Nullopt for a missing key; fails the coder for a value of another kind or form.
template<typename T>
std::optional<T> decodeText(NSCoder* coder, std::string_view key, std::optional<T> (*read)(std::string_view))
{
    auto text = coder->decodeObjectOfClass<NSString>(key);
    if (!text)
        return std::nullopt;
    auto value = read(text->UTF8String());
    // The caller sees nullopt here just as for a missing key; only the coder's failure tells the
    // two apart.
    if (!value)
        coder->failWithReason("value for key \"" + std::string(key) + "\" is not a geometry text of the expected form");
    return value;
}

}

std::optional<CGPoint> CGPointFromStringChecked(std::string_view text)
{
    auto n = readShape(text, "{nn}");
    return n ? std::optional<CGPoint>(CGPoint { (*n)[0], (*n)[1] }) : std::nullopt;
}

std::optional<CGSize> CGSizeFromStringChecked(std::string_view text)
{
    // Sizes and points share this shape, so the text does not reveal which of them was written.
    auto n = readShape(text, "{nn}");
    return n ? std::optional<CGSize>(CGSize { (*n)[0], (*n)[1] }) : std::nullopt;
}

std::optional<CGRect> CGRectFromStringChecked(std::string_view text)
{
    // The nesting is required: a flat "{1, 2, 3, 4}" is an insets text, not a rectangle.
    auto n = readShape(text, "{{nn}{nn}}");
    return n ? std::optional<CGRect>(CGRectMake((*n)[0], (*n)[1], (*n)[2], (*n)[3])) : std::nullopt;
}

std::optional<UIEdgeInsets> UIEdgeInsetsFromStringChecked(std::string_view text)
{
    auto n = readShape(text, "{nnnn}");
    return n ? std::optional<UIEdgeInsets>(UIEdgeInsetsMake((*n)[0], (*n)[1], (*n)[2], (*n)[3])) : std::nullopt;
}

// Malformed text and a genuine zero give the same result in these four; use the checked readers
// where the difference matters.
CGPoint CGPointFromString(std::string_view text) { return CGPointFromStringChecked(text).value_or(CGPointZero); }
CGSize CGSizeFromString(std::string_view text) { return CGSizeFromStringChecked(text).value_or(CGSizeZero); }
CGRect CGRectFromString(std::string_view text) { return CGRectFromStringChecked(text).value_or(CGRectZero); }
UIEdgeInsets UIEdgeInsetsFromString(std::string_view text) { return UIEdgeInsetsFromStringChecked(text).value_or(UIEdgeInsetsZero); }

// Because the text carries 17 significant digits, finite values survive encoding and decoding
// unchanged.
void encodeCGPoint(NSCoder* coder, CGPoint point, std::string_view key) { encodeText(coder, NSStringFromCGPoint(point), key); }
void encodeCGSize(NSCoder* coder, CGSize size, std::string_view key) { encodeText(coder, NSStringFromCGSize(size), key); }
void encodeCGRect(NSCoder* coder, CGRect rect, std::string_view key) { encodeText(coder, NSStringFromCGRect(rect), key); }
void encodeUIEdgeInsets(NSCoder* coder, UIEdgeInsets insets, std::string_view key) { encodeText(coder, NSStringFromUIEdgeInsets(insets), key); }

// A missing key quietly gives zero, while malformed text gives zero and fails the coder.
CGPoint decodeCGPointForKey(NSCoder* coder, std::string_view key) { return decodeText(coder, key, &CGPointFromStringChecked).value_or(CGPointZero); }
CGSize decodeCGSizeForKey(NSCoder* coder, std::string_view key) { return decodeText(coder, key, &CGSizeFromStringChecked).value_or(CGSizeZero); }
CGRect decodeCGRectForKey(NSCoder* coder, std::string_view key) { return decodeText(coder, key, &CGRectFromStringChecked).value_or(CGRectZero); }
UIEdgeInsets decodeUIEdgeInsetsForKey(NSCoder* coder, std::string_view key) { return decodeText(coder, key, &UIEdgeInsetsFromStringChecked).value_or(UIEdgeInsetsZero); }
