/*
 * Touches tables and collection views and checks which commands the recorder makes of it: a
 * selection, one scroll, plain touches or nothing. Recorded commands are replayed after the list
 * has been put back, to show that they bring about the same state. While a touch or scroll is
 * followed, the translator keeps state for the list, and a list without a delegate gets a dummy
 * one; the tests check that both are gone afterwards.
 */
#include "BVTranslatorTestSupport.h"

#include "BVTranslation.h"
#include "NSIndexPath.h"
#include "TestDataSources.h"
#include "UICollectionView.h"
#include "UICollectionViewCell.h"
#include "UICollectionViewDummyDelegate.h"
#include "UICollectionViewFlowLayout.h"
#include "UICollectionViewTranslator.h"
#include "UITableView.h"
#include "UITableViewDummyDelegate.h"
#include "UITableViewTranslator.h"

#include <gtest/gtest.h>

using namespace bv_translator_test;

namespace {

// Finds the translator by its place in the group for priority 1000, so index 21 must follow any
// change in that order. The cast gives null when another class stands there.
UITableViewTranslator* tableTranslator()
{
    NSArray* group = Brevant::sharedBrevant()->translationService()->translatorsAtPriority(1000);
    return group ? objc_cast<UITableViewTranslator>(group->objectAtIndex(21)) : nullptr;
}

// Reads a table's "row" or, failing that, a collection's "item". A missing value becomes -1, which
// equals no real index path.
std::pair<NSInteger, NSInteger> pathOf(const nlohmann::json& params)
{
    return { params.value("section", -1), params.value("row", params.value("item", -1)) };
}

class ListTranslatorsTest : public TranslatorTest {
protected:
    Ref<UITableView> addTable()
    {
        auto table = add<UITableView>(CGRectMake(0, 20, 320, 440));
        table->setDataSource(rows.get());
        // Lays the rows out now, so that tests can ask for row positions and touch them at once.
        table->layoutIfNeeded();
        return table;
    }
    // The row's rectangle is in the table's scrolled content, and touches need window coordinates.
    // Call it after scrolling, since the result holds only for the current offset.
    CGPoint rowCentre(UITableView* table, NSInteger section, NSInteger row)
    {
        CGRect rect = table->rectForRowAtIndexPath(NSIndexPath::indexPathForRow(row, section).get());
        return table->convertPointToView({ CGRectGetMidX(rect), CGRectGetMidY(rect) }, window.get());
    }

    // Two sections of 30 rows, or 12 items in one section; no delegate.
    Ref<test_doubles::TestSectionedTableSource> rows = [] {
        auto source = make<test_doubles::TestSectionedTableSource>();
        source->fill(2, 30, "Row ");
        return source;
    }();
    Ref<test_doubles::TestCollectionSource> items = [] {
        auto source = make<test_doubles::TestCollectionSource>();
        source->counts = { 12 };
        return source;
    }();
};

TEST_F(ListTranslatorsTest, ARowTapRecordsOnlyItsSelectionAndLeavesNoState)
{
    auto table = addTable();
    // Brings section 1 into view before its row's centre is worked out. The scroll comes from code
    // and must not be recorded, as the single command below shows.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(0, 1).get(), UITableViewScrollPositionTop, false);
    table->layoutIfNeeded();
    uikit_test::tap(window.get(), rowCentre(table.get(), 1, 2));
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.selectRow" }));
    EXPECT_EQ(pathOf(recorded[0].params), std::make_pair(NSInteger(1), NSInteger(2)));
    ASSERT_NE(tableTranslator(), nullptr);
    EXPECT_EQ(tableTranslator()->stateForTableView(table.get()), nullptr);
    EXPECT_EQ(table->delegate(), nullptr) << "the dummy delegate left with the touch";

    // Clears the selection, so the one found afterwards can only come from the replay.
    table->deselectRowAtIndexPath(NSIndexPath::indexPathForRow(2, 1).get(), false);
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    ASSERT_TRUE(table->indexPathForSelectedRow());
    EXPECT_EQ(table->indexPathForSelectedRow()->row(), 2);
}

TEST_F(ListTranslatorsTest, ARowThatCannotBeSelectedIsRecordedAsTouches)
{
    auto table = addTable();
    // The same tap as a row selection, but with nothing to select, it falls back to the raw
    // touches.
    table->setAllowsSelection(false);
    uikit_test::tap(window.get(), rowCentre(table.get(), 0, 1));
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.touches" }));
}

TEST_F(ListTranslatorsTest, ADragThatStopsRecordsOneScrollToTheTopRow)
{
    auto table = addTable();
    CGPoint from = rowCentre(table.get(), 0, 8);
    uikit_test::drag(window.get(), from, { from.x, from.y - 200 }, 10, 0.2);
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.scrollToRow" }));
    // 1 is UITableViewScrollPositionTop, so the recorded row is the one to bring to the top.
    EXPECT_EQ(recorded[0].params.value("tvScrollPos", -1), 1);
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_GT(visible->count(), 0u);
    auto expected = pathOf(recorded[0].params);

    // Back to the start, so that the replay has to scroll to reach the recorded row.
    table->setContentOffset(CGPointMake(0, 0));
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    table->layoutIfNeeded();
    Ref<NSArray> shown = table->indexPathsForVisibleRows();
    auto* top = objc_cast<NSIndexPath>(shown->objectAtIndex(0));
    EXPECT_EQ(std::make_pair(top->section(), top->row()), expected);
}

TEST_F(ListTranslatorsTest, AFlickOnATableWithoutDelegateIsRecordedWhenItComesToRest)
{
    auto table = addTable();
    CGPoint from = rowCentre(table.get(), 0, 8);
    // With fewer steps than the drag that stops, the table is still moving when the finger lifts.
    // Nothing may be recorded yet, because the final row is not known.
    uikit_test::drag(window.get(), from, { from.x, from.y - 240 }, 4);
    EXPECT_TRUE(table->isDecelerating());
    EXPECT_NE(objc_cast<UITableViewDummyDelegate>(table->delegate()), nullptr) << "kept while it still scrolls";
    EXPECT_TRUE(recorded.empty());
    // Limited to 100 turns, so a table that never rests fails the assertion below instead of
    // hanging the test.
    for (int i = 0; i < 100 && table->isDecelerating(); ++i)
        uikit_test::spin(0.1);
    ASSERT_FALSE(table->isDecelerating());
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.scrollToRow" }));
    EXPECT_EQ(table->delegate(), nullptr);
    EXPECT_EQ(tableTranslator()->stateForTableView(table.get()), nullptr);
}

TEST_F(ListTranslatorsTest, ACollectionItemRecordsItsSelectionAndEmptySpaceNothing)
{
    auto layout = make<UICollectionViewFlowLayout>();
    layout->setItemSize(CGSizeMake(70, 70));
    auto collection = add<UICollectionView>(CGRectMake(0, 20, 320, 500), layout.get());
    collection->registerClass(UICollectionViewCell::staticClass(), test_doubles::TestCollectionSource::cellIdentifier);
    collection->setDataSource(items.get());
    collection->layoutIfNeeded();

    CGRect frame = collection->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0).get())->frame();
    uikit_test::tap(window.get(), collection->convertPointToView({ CGRectGetMidX(frame), CGRectGetMidY(frame) }, window.get()));
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.selectItem" }));
    EXPECT_EQ(pathOf(recorded[0].params), std::make_pair(NSInteger(0), NSInteger(5)));
    EXPECT_EQ(collection->delegate(), nullptr);

    // A copy, because `recorded` is cleared further down.
    Recorded selected = recorded[0];
    collection->deselectItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0).get(), false);
    EXPECT_TRUE(succeeded(replay(selected)));
    Ref<NSArray> chosen = collection->indexPathsForSelectedItems();
    // The list of selected items may be null when nothing is selected, so it is tested before it
    // is counted.
    ASSERT_EQ(chosen ? chosen->count() : 0u, 1u);
    EXPECT_EQ(objc_cast<NSIndexPath>(chosen->objectAtIndex(0))->item(), 5);

    // Subscribed again and emptied, so that an empty list below speaks for this tap alone.
    ASSERT_TRUE(hub()->subscribe("runner"));
    recorded.clear();
    // Twelve items of 70 points, four to a line, end far above y = 480, so the tap hits no item.
    uikit_test::tap(window.get(), collection->convertPointToView({ 160, 480 }, window.get()));
    EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());
}

TEST_F(ListTranslatorsTest, AListFreedWhileSubscribedLeavesNothingToItsSuccessor)
{
    auto translator = make<UITableViewTranslator>();
    {
        auto gone = make<UITableView>(CGRectMake(0, 0, 320, 400));
        translator->subscribeTableView(gone.get());
        ASSERT_NE(translator->stateForTableView(gone.get()), nullptr);
        // Marks the state, then lets the table go without unsubscribing it.
        translator->stateForTableView(gone.get())->setDidHandleRecordedEvent(true);
    }
    // The same kind and size of object may get the freed table's address. State found by address
    // alone would then pass to the new table, with its mark still set.
    auto successor = make<UITableView>(CGRectMake(0, 0, 320, 400));
    EXPECT_EQ(translator->stateForTableView(successor.get()), nullptr);
}

}
