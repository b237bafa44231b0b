/*
 * Checks index paths as values: what they hold, how they order and hash, and how they print and
 * answer keys. A path is a list of indexes in which position 0 is the section and position 1 is
 * the row or item, and the named accessors read those positions. Each test builds its own paths
 * through the class's factory methods.
 */
#include "NSIndexPath.h"

#include "NSArray.h"
#include "NSValue.h"

#include <gtest/gtest.h>

TEST(IndexPath, RowsItemsAndSections)
{
    // The row comes first in the call but second in the path: row 3 of section 1 is held as {1,
    // 3}, and position 2 lies past its end.
    auto path = NSIndexPath::indexPathForRow(3, 1);
    EXPECT_EQ(path->section(), 1);
    EXPECT_EQ(path->row(), 3);
    EXPECT_EQ(path->item(), 3);
    EXPECT_EQ(path->length(), 2u);
    EXPECT_EQ(path->indexAtPosition(0), 1u);
    EXPECT_EQ(path->indexAtPosition(1), 3u);
    EXPECT_EQ(path->indexAtPosition(2), NSNotFound);
    EXPECT_TRUE(path->isEqual(NSIndexPath::indexPathForItem(3, 1).get()));

    // Negative values from outside come back as they went in.
    auto negative = NSIndexPath::indexPathForRow(0, -1);
    EXPECT_EQ(negative->section(), -1);
    EXPECT_EQ(negative->row(), 0);

    // One index fills only the section. The row is then NSNotFound rather than 0, and adding 2
    // gives {4, 2}, whose row is 2.
    auto single = NSIndexPath::indexPathWithIndex(4);
    EXPECT_EQ(single->section(), 4);
    EXPECT_EQ(single->row(), static_cast<NSInteger>(NSNotFound));
    EXPECT_EQ(single->indexPathByAddingIndex(2)->row(), 2);
    EXPECT_EQ(path->indexPathByRemovingLastIndex()->length(), 1u);
}

TEST(IndexPath, OrdersIndexByIndexThenByLength)
{
    struct Case {
        std::vector<NSUInteger> a;
        std::vector<NSUInteger> b;
        NSComparisonResult result;
    };
    const Case cases[] = {
        { { 0, 1 }, { 0, 2 }, NSOrderedAscending },
        { { 0, 9 }, { 1, 0 }, NSOrderedAscending },
        { { 2, 0 }, { 1, 5 }, NSOrderedDescending },
        { { 1, 1 }, { 1, 1 }, NSOrderedSame },
        { { 1 }, { 1, 0 }, NSOrderedAscending },
        { { 1, 0, 0 }, { 1, 0 }, NSOrderedDescending },
        { {}, {}, NSOrderedSame },
    };
    for (const auto& c : cases) {
        auto a = NSIndexPath::indexPathWithIndexes(c.a);
        auto b = NSIndexPath::indexPathWithIndexes(c.b);
        EXPECT_EQ(a->compare(b.get()), c.result) << a->description() << " vs " << b->description();
        // Swapping the sides must flip the sign, which works because the three results are -1, 0
        // and 1.
        EXPECT_EQ(b->compare(a.get()), -c.result);
        EXPECT_EQ(a->isEqual(b.get()), c.result == NSOrderedSame);
        if (c.result == NSOrderedSame) {
            EXPECT_EQ(a->hash(), b->hash());
        }
    }
    // {0, 1} and {1, 0} hold the same numbers, so a hash that ignored position would fail here.
    EXPECT_NE(NSIndexPath::indexPathForRow(1, 0)->hash(), NSIndexPath::indexPathForRow(0, 1)->hash());
}

TEST(IndexPath, DescriptionAndKeyValueCoding)
{
    auto path = NSIndexPath::indexPathForRow(1, 0);
    EXPECT_TRUE(path->description().starts_with("<NSIndexPath: 0x"));
    EXPECT_TRUE(path->description().ends_with("> {length = 2, path = 0 - 1}")) << path->description();
    auto row = objc_cast<NSNumber>(path->valueForKey("row"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integerValue(), 1);
    auto section = objc_cast<NSNumber>(path->valueForKey("section"));
    ASSERT_TRUE(section);
    EXPECT_EQ(section->integerValue(), 0);
    auto list = NSArray::arrayWithObjects({ NSIndexPath::indexPathForRow(2, 0), NSIndexPath::indexPathForRow(1, 0) });
    EXPECT_EQ(list->indexOfObject(path.get()), 1u);
}
