/*
 * Checks how table sections stack into vertical bands, and how those bands answer queries by
 * index, point, height range, floating header and drop position. The tests share one fixture: a
 * reset sets the start and the default row height, then sections are appended from top to bottom,
 * so each band's position depends on the heights before it. Many answers are turned into short
 * texts such as "0.2 2.0" by a few overloads, so that a table of cases can state them and a
 * failure can print them.
 */
#include "UITableViewRowGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using RowKey = UITableViewRowGeometry::RowKey;

// Below a 50-point table header: three rows of 44 with a header and footer;
// an empty section with only a header; rows of 30, none (NaN), none
// (negative) and 40; an empty section of no height; one row of 44.
UITableViewRowGeometry rowGeometryFixture()
{
    UITableViewRowGeometry geometry;
    // Reset comes first: it gives the start, 50, and the 44 that uniform rows take. The five
    // sections then cover 50 to 214, 214 to 234, 234 to 304, 304 to 304 and 304 to 348.
    geometry.reset(50, 44);
    geometry.appendUniformSection(3, 22, 10);
    geometry.appendUniformSection(0, 20, 0);
    // NaN and -5 count as no height, so rows 2.1 and 2.2 both sit at 264 and the section is 30 +
    // 40 = 70 high. Neither value reaches the positions of later rows.
    geometry.appendSection(0, 0, { 30, NAN, -5, 40 });
    geometry.appendUniformSection(0, 0, 0);
    geometry.appendUniformSection(1, 0, 0);
    return geometry;
}

std::string rowGeometryText(std::optional<RowKey> row)
{
    return row ? std::to_string(row->first) + "." + std::to_string(row->second) : "none";
}

std::string rowGeometryText(NSInteger section)
{
    return std::to_string(section);
}

// Rows or sections, spaced.
template<typename Item>
std::string rowGeometryText(const std::vector<Item>& items)
{
    // Both overloads must stand above this template, or its call would not find them; a row key
    // gets there by converting to the optional. No items give an empty text, which is what ""
    // means in the cases.
    std::string text;
    for (const Item& item : items)
        text += (text.empty() ? "" : " ") + rowGeometryText(item);
    return text;
}

}

TEST(UITableViewRowGeometry, SectionsStackBelowTheStartWithTheirHeadersRowsAndFooters)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    EXPECT_EQ(geometry.numberOfSections(), 5);
    EXPECT_EQ(geometry.numberOfRows(2), 4);
    EXPECT_EQ(geometry.numberOfRows(-1), 0);
    EXPECT_EQ(geometry.numberOfRows(5), 0);
    EXPECT_TRUE(geometry.contains({ 4, 0 }));
    EXPECT_FALSE(geometry.contains({ 0, 3 }));
    EXPECT_FALSE(geometry.contains({ 1, 0 }));
    EXPECT_FALSE(geometry.contains({ -1, 0 }));
    // The height counts from zero, not from the first section: 50 + 164 + 20 + 70 + 0 + 44 = 348.
    EXPECT_EQ(geometry.height(), 348);

    struct Case {
        const char* what;
        CGRect rect;
        CGRect expected;
    };
    // A part that exists but has no height keeps its place and width, as footer 1 does at 234,
    // while an index out of range gives CGRectZero. Callers can tell the two apart by the width.
    // The width is passed through unchanged, which row 2.3 shows with 100.
    const Case cases[] = {
        { "section 0", geometry.rectForSection(0, 320), CGRectMake(0, 50, 320, 164) },
        { "header 0", geometry.rectForHeader(0, 320), CGRectMake(0, 50, 320, 22) },
        { "footer 0", geometry.rectForFooter(0, 320), CGRectMake(0, 204, 320, 10) },
        { "row 0.2", geometry.rectForRow({ 0, 2 }, 320), CGRectMake(0, 160, 320, 44) },
        { "section 1", geometry.rectForSection(1, 320), CGRectMake(0, 214, 320, 20) },
        { "footer 1", geometry.rectForFooter(1, 320), CGRectMake(0, 234, 320, 0) },
        { "row 2.0", geometry.rectForRow({ 2, 0 }, 320), CGRectMake(0, 234, 320, 30) },
        { "NaN row 2.1", geometry.rectForRow({ 2, 1 }, 320), CGRectMake(0, 264, 320, 0) },
        { "negative row 2.2", geometry.rectForRow({ 2, 2 }, 320), CGRectMake(0, 264, 320, 0) },
        { "row 2.3", geometry.rectForRow({ 2, 3 }, 100), CGRectMake(0, 264, 100, 40) },
        { "empty section 3", geometry.rectForSection(3, 320), CGRectMake(0, 304, 320, 0) },
        { "row 4.0", geometry.rectForRow({ 4, 0 }, 320), CGRectMake(0, 304, 320, 44) },
        { "section 5", geometry.rectForSection(5, 320), CGRectZero },
        { "header -1", geometry.rectForHeader(-1, 320), CGRectZero },
        { "footer 7", geometry.rectForFooter(7, 320), CGRectZero },
        { "row 0.3", geometry.rectForRow({ 0, 3 }, 320), CGRectZero },
        { "row 9.0", geometry.rectForRow({ 9, 0 }, 320), CGRectZero },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CGRectEqualToRect(c.rect, c.expected)) << c.what << ": " << NSStringFromCGRect(c.rect);
}

TEST(UITableViewRowGeometry, WithoutSectionsItEndsWhereItStarts)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    // A second reset drops the five sections and replaces the start, so nothing of the fixture is
    // left in the answers.
    geometry.reset(30, 44);
    EXPECT_EQ(geometry.numberOfSections(), 0);
    EXPECT_EQ(geometry.height(), 30);
    // 40 lies below the new start of 30, so it is the lack of rows that gives no answer, not a
    // point in the table header.
    EXPECT_FALSE(geometry.rowAtPoint(CGPointMake(10, 40), 320));
    EXPECT_TRUE(geometry.rowsBetween(0, 1000).empty());
    EXPECT_FALSE(geometry.rowForDrop(40, true));
    EXPECT_TRUE(geometry.sectionsBetween(0, 1000).empty());
    EXPECT_TRUE(CGRectEqualToRect(geometry.rectForSection(0, 320), CGRectZero));
    EXPECT_TRUE(CGRectEqualToRect(geometry.rectForHeader(0, 320), CGRectZero));
    EXPECT_TRUE(CGRectEqualToRect(geometry.rectForRow({ 0, 0 }, 320), CGRectZero));
    EXPECT_TRUE(CGRectEqualToRect(geometry.rectForFloatingHeader(0, 40, 320), CGRectZero));
}

TEST(UITableViewRowGeometry, RowAtAPointIsTheRowWhoseBandHoldsIt)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    struct Case {
        CGPoint point;
        const char* expected;
    };
    // Bands include their top and exclude their bottom: row 0.0 runs from 72 up to but not
    // including 116. The width works the same way, so x = 0 would be inside and x = 320 is
    // outside.
    const Case cases[] = {
        { { 10, 49 }, "none" },      // the table header
        { { 10, 60 }, "none" },      // a section header
        { { 10, 72 }, "0.0" },
        { { 10, 115.9 }, "0.0" },
        { { 10, 116 }, "0.1" },      // a boundary belongs to the row below
        { { 10, 203.9 }, "0.2" },
        { { 10, 204 }, "none" },     // a footer
        { { 10, 220 }, "none" },     // the header of a section without rows
        { { 10, 263.9 }, "2.0" },
        { { 10, 264 }, "2.3" },      // rows of no height take no point
        { { 10, 304 }, "4.0" },      // an empty section shares its top with the next
        { { 10, 347.9 }, "4.0" },
        { { 10, 348 }, "none" },     // past the last row
        { { -1, 100 }, "none" },
        { { 320, 100 }, "none" },
        { { 319.5, 100 }, "0.0" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowGeometryText(geometry.rowAtPoint(c.point, 320)), c.expected) << NSStringFromCGPoint(c.point);
}

TEST(UITableViewRowGeometry, RowsAndSectionsBetweenTwoHeightsAreThoseReachingIn)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    struct Case {
        CGFloat top;
        CGFloat bottom;
        const char* rows;
        const char* sections;
    };
    // An item reaches in when its bottom is below the band's top and its top is above the band's
    // bottom. Row 2.1, at 264 with no height, therefore counts for 260 to 270 but not for 264 to
    // 265. A reversed, empty or NaN band gives nothing, even where a section would otherwise
    // overlap it.
    const Case cases[] = {
        { 100, 130, "0.0 0.1", "0" },
        { 0, 50, "", "" },                            // the table header alone
        { 0, 51, "", "0" },
        { 0, 72, "", "0" },                           // ends where the first row starts
        { 213, 215, "", "0 1" },
        { 214, 234, "", "1" },                        // a section of its header alone
        { 203, 240, "0.2 2.0", "0 1 2" },             // across a footer and a section without rows
        { 260, 270, "2.0 2.1 2.2 2.3", "2" },         // rows of no height inside the band
        { 264, 265, "2.3", "2" },
        { 300, 310, "2.3 4.0", "2 3 4" },             // an empty section inside the band
        { 304, 310, "4.0", "4" },                     // and one at its top edge
        { 0, 1000, "0.0 0.1 0.2 2.0 2.1 2.2 2.3 4.0", "0 1 2 3 4" },
        { 348, 400, "", "" },
        { 100, 100, "", "" },
        { 100, 50, "", "" },
        { NAN, 100, "", "" },
        { 100, INFINITY, "", "0 1 2 3 4" },           // rows only in a bounded band
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowGeometryText(geometry.rowsBetween(c.top, c.bottom)), c.rows) << c.top << " to " << c.bottom;
        EXPECT_EQ(rowGeometryText(geometry.sectionsBetween(c.top, c.bottom)), c.sections) << c.top << " to " << c.bottom;
    }
}

TEST(UITableViewRowGeometry, AFloatingHeaderStaysAtTheTopUntilItsRowsEnd)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    struct Case {
        const char* what;
        NSInteger section;
        CGFloat top;
        CGRect expected;
    };
    // The header sits at the given top, but no higher than its own place and no lower than the
    // last row's bottom less its height. For section 0 that limit is 204 - 22 = 182, so a top of
    // 200 gives 182. Section 1 has no rows, so both bounds are 214.
    const Case cases[] = {
        { "below the top: where it is", 0, 0, CGRectMake(0, 50, 320, 22) },
        { "scrolled into its rows: at the top", 0, 100, CGRectMake(0, 100, 320, 22) },
        { "its bottom meets the last row's", 0, 182, CGRectMake(0, 182, 320, 22) },
        { "pushed up by the footer", 0, 200, CGRectMake(0, 182, 320, 22) },
        { "a section without rows: fixed", 1, 220, CGRectMake(0, 214, 320, 20) },
        { "no header: of no height", 2, 250, CGRectMake(0, 250, 320, 0) },
        { "out of range", 5, 100, CGRectZero },
        { "negative section", -1, 100, CGRectZero },
    };
    for (const Case& c : cases) {
        CGRect rect = geometry.rectForFloatingHeader(c.section, c.top, 320);
        EXPECT_TRUE(CGRectEqualToRect(rect, c.expected)) << c.what << ": " << NSStringFromCGRect(rect);
    }
}

TEST(UITableViewRowGeometry, ADroppedRowLandsUnderItsEdgeOrNextToWhereItCameFrom)
{
    UITableViewRowGeometry geometry = rowGeometryFixture();
    struct Case {
        CGFloat y;
        bool movedDown;
        const char* expected;
    };
    // Between 203.9 and 234 there is no row, so the direction decides which neighbour is taken.
    // The two ends differ: moving up past the last row falls back to that row, while moving down
    // above the first row gives none.
    const Case cases[] = {
        { 100, true, "0.0" },
        { 100, false, "0.0" },
        { 220, true, "0.2" },   // between sections: the row above when moving down
        { 220, false, "2.0" },  // and the row below when moving up
        { 264, true, "2.3" },
        { 40, true, "none" },   // above every row while moving down
        { 40, false, "0.0" },
        { 400, true, "4.0" },
        { 400, false, "4.0" },  // past the end: the last row
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowGeometryText(geometry.rowForDrop(c.y, c.movedDown)), c.expected) << c.y << (c.movedDown ? " down" : " up");
}
