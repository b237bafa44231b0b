/*
 * Checks the value that wraps a font: its text and JSON, parsing that text back, comparison,
 * archiving and copying. The fonts come from knownFont, so the expected name is read from the font
 * itself and not written into the tests. A value made from a null font goes through the same
 * checks, with "(nil)" as its text and null as its JSON.
 */
#include "BVFontValue.h"
#include "BVGeometryValueTestSupport.h"

#include <gtest/gtest.h>

namespace {

Ref<UIFont> knownFont(CGFloat size)
{
    auto font = UIFont::systemFontOfSize(size);
    EXPECT_TRUE(font);
    return font;
}

}

TEST(BVFontValue, TextIsNameAndSize)
{
    auto font = knownFont(17);
    auto value = BVValue::valueWithFont(font.get());
    // The size is written with six decimals, so 17 must come out as "17.000000".
    std::string expected = font->fontName() + ", 17.000000";
    EXPECT_EQ(value->stringValue(), expected);
    EXPECT_EQ(value->jsonValue(), expected);
    EXPECT_NE(value->fontValue(), font.get()) << "the font is made afresh";
    EXPECT_EQ(value->fontValue()->fontName(), font->fontName());

    auto none = BVValue::valueWithFont(nullptr);
    EXPECT_EQ(none->stringValue(), "(nil)");
    EXPECT_TRUE(none->jsonValue().is_null());
    // A plain string is refused as a font, even one that has the form of a name and a size.
    EXPECT_FALSE(BVValue::tryWrapObject(BVFontValue::staticClass(), "Helvetica, 12"_ns.get()));
}

TEST(BVFontValue, Parsing)
{
    const char* error = "Value must be FontName, PointSize.";
    // A half is exact in binary, so the size survives the trip through text and the parsed value
    // can compare equal.
    auto font = knownFont(12.5);
    std::string text = BVValue::valueWithFont(font.get())->stringValue();
    auto value = parsed(BVFontValue::staticClass(), text);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->compare(BVValue::valueWithFont(font.get()).get(), BVComparisonTypeIsEqualTo));

    std::string name = font->fontName();
    std::string bad1 = name + ", 12, 3";
    std::string bad2 = name + ", big";
    std::string bad3 = " " + name + ", 12";
    // "(nil)" parses into the value without a font and is written back the same. The rest share
    // one error: too many parts, a size that is no number, an empty or unknown name, a missing
    // size, no text.
    expectParses(BVFontValue::staticClass(), {
                                                 { "(nil)", "(nil)" },
                                                 { bad1.c_str(), error },
                                                 { bad2.c_str(), error },
                                                 { bad3.c_str(), error }, // the name is not trimmed
                                                 { ", 12", error },
                                                 { "NoSuchFontAnywhere, 12", error },
                                                 { name.c_str(), error },
                                                 { "", error },
                                             });
}

TEST(BVFontValue, Comparisons)
{
    auto twelve = BVValue::valueWithFont(knownFont(12).get());
    auto thirteen = BVValue::valueWithFont(knownFont(13).get());
    auto none = BVValue::valueWithFont(nullptr);
    // The name is the same in both, so the size alone makes them differ.
    EXPECT_FALSE(twelve->compare(thirteen.get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(twelve->compare(thirteen.get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_TRUE(twelve->compare(BVValue::valueWithFont(knownFont(12).get()).get(), BVComparisonTypeIsEqualTo));
    EXPECT_FALSE(twelve->compare(BVValue::valueWithFont(knownFont(12).get()).get(), BVComparisonTypeIsNotEqualTo));
    // A value without a font equals only another one without a font.
    EXPECT_FALSE(none->compare(twelve.get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(none->compare(twelve.get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_TRUE(none->compare(BVValue::valueWithFont(nullptr).get(), BVComparisonTypeIsEqualTo));
}

TEST(BVFontValue, ArchiveAndCopy)
{
    for (const Ref<BVValue>& value : { BVValue::valueWithFont(knownFont(12).get()), BVValue::valueWithFont(nullptr) }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->compare(value.get(), BVComparisonTypeIsEqualTo)) << value->stringValue();
        // The archive must keep the difference between a font and none.
        EXPECT_EQ(read->fontValue() == nullptr, value->fontValue() == nullptr);
        EXPECT_TRUE(value->copy()->compare(value.get(), BVComparisonTypeIsEqualTo));
    }
}
