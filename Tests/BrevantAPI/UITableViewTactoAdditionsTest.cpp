/*
 * Simulates dragging a table row by its reorder control and checks both the moves that succeed and
 * the ones that are refused. The fixture shows an editable table with two sections of five rows,
 * whose source records each move it is told of. One test chains three drags and compares the
 * recorded paths and the reordered items; the other checks that a refused drag gives its reason,
 * reports no move and takes no time on the test clock.
 */
#include "BVHierarchyTestSupport.h"
#include "TestDataSources.h"

#include "BVError.h"
#include "UITableView+TactoAdditions.h"

#include <gtest/gtest.h>

using test_doubles::Path;

namespace {

class TableReorderTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        source->fill(2, 5, "Item ");
        source->accessoryType = UITableViewCellAccessoryDisclosureIndicator;
        table->setDataSource(source.get());
        table->setDelegate(source.get());
        window->addSubview(table.get());
        // Rows have a reorder control only while the table is editing; the refusal test turns this
        // off to get the missing-control failure.
        table->setEditing(true, false);
    }

    UITableViewCell* cell(NSInteger section, NSInteger row) { return table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section).get()); }

    Ref<test_doubles::TestEditableTableSource> source = make<test_doubles::TestEditableTableSource>();
    Ref<UITableView> table = make<UITableView>(CGRectMake(0, 20, 320, 548));
};

}

TEST_F(TableReorderTest, DragsTheReorderControlToTheDestinationRow)
{
    struct Case {
        Path from, to;
        // An empty section1 means that section 1 is not compared, not that it should have no rows.
        std::vector<std::string> section0, section1;
    };
    // Each case starts from the result of the one before.
    for (const Case& c : std::initializer_list<Case> {
             { { 0, 0 }, { 0, 3 }, { "Item 0.1", "Item 0.2", "Item 0.3", "Item 0.0", "Item 0.4" }, {} },
             { { 0, 4 }, { 0, 1 }, { "Item 0.1", "Item 0.4", "Item 0.2", "Item 0.3", "Item 0.0" }, {} },
             { { 0, 4 }, { 1, 0 }, { "Item 0.1", "Item 0.4", "Item 0.2", "Item 0.3" }, { "Item 0.0", "Item 1.0", "Item 1.1", "Item 1.2", "Item 1.3", "Item 1.4" } },
         }) {
        Ref<NSError> error;
        double start = clock.now();
        ASSERT_TRUE(TactoAdditions::dragCell(table.get(), cell(c.from.first, c.from.second), NSIndexPath::indexPathForRow(c.to.second, c.to.first).get(), &error));
        EXPECT_GE(clock.now() - start, 0.4) << "holds after the touch begins and ends";
        ASSERT_FALSE(source->moves.empty());
        EXPECT_EQ(source->moves.back(), std::make_pair(c.from, c.to));
        EXPECT_EQ(source->items[0], c.section0);
        if (!c.section1.empty()) {
            EXPECT_EQ(source->items[1], c.section1);
        }
        EXPECT_FALSE(table->isReordering());
    }
    EXPECT_EQ(source->moves.size(), 3u);
    // Section 1 began with five rows and gained Item 0.0 from the third drag.
    EXPECT_EQ(table->numberOfRowsInSection(1), 6);
}

TEST_F(TableReorderTest, RefusesWithItsTextsAndSendsNothing)
{
    struct Case {
        bool editing;
        Path to;
        const char* failure;
    };
    // With two sections of five rows, section 2 and row 5 are the first values past the end, and
    // -1 is the first below the start.
    for (const Case& c : std::initializer_list<Case> {
             { false, { 0, 1 }, "Failed to find reorder control for cell." },
             { true, { 2, 0 }, "Specified toIndexPath section is out of range in section." },
             { true, { -1, 0 }, "Specified toIndexPath section is out of range in section." },
             { true, { 0, 5 }, "Specified toIndexPath row is out of range." },
             { true, { 1, -1 }, "Specified toIndexPath row is out of range." },
         }) {
        table->setEditing(c.editing, false);
        Ref<NSError> error;
        double start = clock.now();
        EXPECT_FALSE(TactoAdditions::dragCell(table.get(), cell(0, 0), NSIndexPath::indexPathForRow(c.to.second, c.to.first).get(), &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->localizedFailureReason(), c.failure);
        EXPECT_EQ(clock.now(), start) << "no touch, no wait";
    }
    // A null cell must be refused even when the caller passes no place for the error.
    EXPECT_FALSE(TactoAdditions::dragCell(table.get(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(source->moves.empty());
}
