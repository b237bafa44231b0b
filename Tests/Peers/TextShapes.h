#pragma once

// Long texts of the shapes that cost a text layout most: runs of one script
// without spaces (left to right, and Hebrew and Arabic right to left),
// words, mixed directions, many short lines, tabs, combining marks, joined
// emoji and ideographs. The tests and the LongText benchmark grow them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text_shapes {

struct Shape {
    const char* name;
    // Repeated, in turn, after the lead, until the text holds the
    // characters asked for.
    std::vector<std::string_view> parts;
    std::string_view lead {};
};

inline const std::vector<Shape>& all()
{
    static const std::vector<Shape> shapes {
        { "latin run", { "y" } },
        { "hebrew run", { "אבגדהוזחטיכלמנסעפצקרשת" } },
        { "arabic run", { "ابتثجحخدذرزسشصضطظعغفقكلمنهوي" } },
        { "arabic words", { "مرحبا ", "بالعالم ", "الجميل " } },
        // Right to left, holding left-to-right words and numbers.
        { "mixed runs", { "שלום ", "world ", "123 ", "עולם", "abc", "4.5%, ", "مرحبا" } },
        // Left to right, holding one long right-to-left run.
        { "hebrew in latin", { "אבגדהוזחטיכלמנסעפצקרשת" }, "Start: " },
        { "lines", { "line\n" } },
        { "tabs", { "key\t", "value\t", "x\t" } },
        { "combining marks", { "e\u0301", "a\u0308\u0323", "o\u0302\u0300" } },
        { "emoji sequences", { "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F1EB\U0001F1F7", "\U0001F44D\U0001F3FD" } },
        { "ideographs", { "漢字かな" } },
    };
    return shapes;
}

inline size_t characters(std::string_view text)
{
    size_t count = 0;
    for (char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
    return count;
}

// The shape grown to at least `length` characters, ending after a whole part.
inline std::string text(const Shape& shape, size_t length)
{
    std::string grown(shape.lead);
    size_t count = characters(grown);
    for (size_t part = 0; count < length; ++part) {
        std::string_view piece = shape.parts[part % shape.parts.size()];
        grown += piece;
        count += characters(piece);
    }
    return grown;
}

}
