/*
 * Checks how a dragged table cell follows the finger and which row it lands on, with plain row
 * geometry and no table. A reorder goes through begin, any number of follow calls, and then drop
 * or cancel, which hand back the cell with its starting and landing rows.
 */
#include "UITableViewCell.h"
#include "UITableViewReorder.h"

#include <gtest/gtest.h>

namespace {

// One section of five 44-point rows below a 22-point header.
UITableViewRowGeometry reorderGeometryFixture()
{
    UITableViewRowGeometry geometry;
    geometry.reset(0, 44);
    // Row n starts at 22 + 44n, so the rows begin at 22, 66, 110, 154 and 198, and the last ends
    // at 242.
    geometry.appendUniformSection(5, 22, 0);
    return geometry;
}

}

TEST(UITableViewReorder, TheCellFollowsTheFingerAndLandsWhereItsLeadingEdgeIs)
{
    UITableViewRowGeometry geometry = reorderGeometryFixture();
    struct Case {
        const char* what;
        NSInteger from;
        CGFloat travel;
        NSInteger to;
    };
    // Moving down, the bottom edge decides: row 1 ends at 110, so 10 points take it to 120, in row
    // 2, and 50 to 160, in row 3. Moving up, the top edge decides: row 3 starts at 154, so -10
    // gives 144, in row 2, and -50 gives 104, in row 1.
    const Case cases[] = {
        { "not moved", 1, 0, 1 },
        { "down: the row under the bottom edge", 1, 10, 2 },
        { "down by more than a row", 1, 50, 3 },
        { "down past the end: the last row", 1, 400, 4 },
        { "up: the row under the top edge", 3, -10, 2 },
        { "up by more than a row", 3, -50, 1 },
        { "up past the start: the first row", 3, -400, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cell = make<UITableViewCell>();
        CGRect start = geometry.rectForRow({ 0, c.from }, 320);
        cell->setFrame(start);
        UITableViewReorder reorder;
        reorder.begin(cell.get(), { 0, c.from }, 100);
        EXPECT_TRUE(reorder.isActive());
        // The halfway stop shows that travel counts from where the finger began; adding up the
        // calls would overshoot.
        reorder.follow(100 + c.travel / 2);
        reorder.follow(100 + c.travel);
        EXPECT_EQ(cell->frame().origin.y, start.origin.y + c.travel);
        UITableViewReorder::Drop dropped = reorder.drop(geometry);
        EXPECT_FALSE(reorder.isActive());
        EXPECT_EQ(dropped.cell.get(), cell.get());
        EXPECT_EQ(dropped.from, (UITableViewReorder::RowKey { 0, c.from }));
        EXPECT_EQ(dropped.to, (UITableViewReorder::RowKey { 0, c.to }));
    }
}

TEST(UITableViewReorder, ACancelledOrIdleReorderMovesNothing)
{
    UITableViewReorder idle;
    idle.follow(50);
    UITableViewReorder::Drop nothing = idle.drop(reorderGeometryFixture());
    EXPECT_FALSE(nothing.cell);

    auto cell = make<UITableViewCell>();
    cell->setFrame(CGRectMake(0, 66, 320, 44));
    UITableViewReorder reorder;
    reorder.begin(cell.get(), { 0, 1 }, 80);
    reorder.follow(200);
    UITableViewReorder::Drop cancelled = reorder.cancel();
    EXPECT_FALSE(reorder.isActive());
    EXPECT_EQ(cancelled.cell.get(), cell.get());
    EXPECT_EQ(cancelled.to, cancelled.from);
    reorder.follow(300);
    // The finger went from 80 to 200, so the cell went from 66 to 186. Cancelling leaves the frame
    // there.
    EXPECT_EQ(cell->frame().origin.y, 186) << "a finished reorder no longer moves the cell";
}
