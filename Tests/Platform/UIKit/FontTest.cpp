/*
 * Checks how fonts are looked up by name, how the system font depends on the OS version, and what
 * a font reports about itself: names, size, metrics, equality and keyed properties. Lookup gives a
 * null result for a name or size it refuses, so tests can check a lookup simply by its truth. The
 * version test changes process-wide state and puts it back, while the others only make fonts and
 * read them.
 */
#include "NSProcessInfo.h"
#include "UIFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(FontTest, KnownNamesOpenUnknownNamesDoNot)
{
    struct Case {
        const char* name;
        // The font's own name can differ from the one asked for: "Arial" opens a font that calls
        // itself "ArialMT".
        const char* fontName;
        const char* familyName;
    } cases[] = {
        { "Helvetica", "Helvetica", "Helvetica" },
        { "Helvetica-Bold", "Helvetica-Bold", "Helvetica" },
        { "HelveticaNeue", "HelveticaNeue", "Helvetica Neue" },
        { "Courier", "Courier", "Courier" },
        { "TimesNewRomanPSMT", "TimesNewRomanPSMT", "Times New Roman" },
        { "Arial", "ArialMT", "Arial" },
        { ".SFUIText-Regular", ".SFUIText-Regular", ".SF UI Text" },
    };
    for (const auto& test : cases) {
        auto font = UIFont::fontWithName(test.name, 13);
        ASSERT_TRUE(font) << test.name;
        EXPECT_EQ(font->fontName(), test.fontName);
        EXPECT_EQ(font->familyName(), test.familyName);
        EXPECT_EQ(font->pointSize(), 13);
    }
    // Matching is exact: wrong case or a trailing space fails, and so does ".SF UI Text", which is
    // a family name and not a font name.
    for (const char* name : { "", "NoSuchFont", "helvetica", "Helvetica ", ".SF UI Text" })
        EXPECT_FALSE(UIFont::fontWithName(name, 12)) << '"' << name << '"';
    EXPECT_FALSE(UIFont::fontWithName("Helvetica", -1));
    // Every ordered comparison with NaN is false, so a plain "size < 0" test would let it through.
    EXPECT_FALSE(UIFont::fontWithName("Helvetica", NAN));
}

TEST(FontTest, SystemFontsAndSizes)
{
    auto system = UIFont::systemFontOfSize(17);
    auto bold = UIFont::boldSystemFontOfSize(17);
    EXPECT_EQ(system->pointSize(), 17);
    EXPECT_FALSE(system->isBold());
    EXPECT_TRUE(bold->isBold());
    EXPECT_NE(system->fontName(), bold->fontName());
    // The system font can be made again by its name.
    EXPECT_TRUE(UIFont::fontWithName(system->fontName(), 17)->isEqual(system.get()));
    // Size zero stands for the standard system size, not for an empty font.
    EXPECT_EQ(UIFont::systemFontOfSize(0)->pointSize(), UIFont::systemFontSize());
    EXPECT_EQ(system->fontWithSize(9)->pointSize(), 9);
    EXPECT_EQ(system->fontWithSize(9)->fontName(), system->fontName());
}

TEST(FontTest, SystemFontNameFollowsTheOSVersion)
{
    auto* info = NSProcessInfo::processInfo();
    // The version is shared by the whole process, so it is saved here and restored at the end. The
    // checks between are EXPECT, not ASSERT, so a mismatch does not skip the restore and upset
    // later tests.
    NSOperatingSystemVersion saved = info->operatingSystemVersion();
    info->setOperatingSystemVersion({ 8, 4, 0 });
    EXPECT_EQ(UIFont::systemFontOfSize(12)->fontName(), ".HelveticaNeueInterface-Regular");
    EXPECT_EQ(UIFont::boldSystemFontOfSize(12)->fontName(), ".HelveticaNeueInterface-MediumP4");
    info->setOperatingSystemVersion({ 9, 0, 0 });
    EXPECT_EQ(UIFont::systemFontOfSize(12)->fontName(), ".SFUIText-Regular");
    EXPECT_EQ(UIFont::boldSystemFontOfSize(12)->fontName(), ".SFUIText-Semibold");
    info->setOperatingSystemVersion(saved);
}

TEST(FontTest, EqualityIsNameAndSize)
{
    auto a = UIFont::fontWithName("Courier", 12);
    EXPECT_TRUE(a->isEqual(UIFont::fontWithName("Courier", 12).get()));
    EXPECT_EQ(a->hash(), UIFont::fontWithName("Courier", 12)->hash());
    EXPECT_FALSE(a->isEqual(UIFont::fontWithName("Courier", 13).get()));
    EXPECT_FALSE(a->isEqual(UIFont::fontWithName("Courier-Bold", 12).get()));
}

TEST(FontTest, PropertiesByKey)
{
    auto font = UIFont::fontWithName("Georgia", 20);
    EXPECT_EQ(font->valueForKey("fontName")->description(), "Georgia");
    EXPECT_EQ(font->valueForKey("pointSize")->description(), "20");
}

TEST(FontTest, MetricsGrowWithSize)
{
    auto small = UIFont::fontWithName("Helvetica", 10);
    auto large = UIFont::fontWithName("Helvetica", 40);
    EXPECT_GT(small->ascender(), 0);
    EXPECT_LT(small->descender(), 0);
    // Four times the point size should give about four times the line height; asking for more than
    // three leaves room for rounding and hinting.
    EXPECT_GT(large->lineHeight(), 3 * small->lineHeight());
    // An upper bound of 1.5 times the 40 point size catches metrics left in the wrong units.
    EXPECT_LT(large->lineHeight(), 60);
}

TEST(FontTest, FamiliesListTheirFaces)
{
    auto families = UIFont::familyNames();
    EXPECT_NE(std::find(families.begin(), families.end(), "Courier"), families.end());
    auto faces = UIFont::fontNamesForFamilyName("Courier");
    EXPECT_EQ(faces.size(), 4u);
    for (const auto& face : faces)
        EXPECT_TRUE(UIFont::fontWithName(face, 10)) << face;
}

}
