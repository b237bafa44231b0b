/*
 * Drives table and collection view wrappers against real views fed by recording test sources. Each
 * fixture builds a view, lays it out so its visible cells exist, wraps it and clears the recorded
 * waits; a test then calls the wrapper and compares its answer with the view's state, the source's
 * records and the clock's list of sleeps. Much of the checking turns on three things that can
 * disagree: what the source has now, what the view counted at its last reload, and which cells are
 * on screen.
 */
#include "BVWrapperTestSupport.h"
#include "TestDataSources.h"

#include "BVApplication.h"
#include "BVError.h"
#include "BVQueryFilter.h"
#include "BVQueryStart.h"
#include "MessageSend.h"
#include "UICollectionView.h"
#include "UICollectionViewFlowLayout.h"
#include "UICollectionViewLayoutAttributes.h"
#include "UILabel.h"
#include "UITableView.h"
#include "UITableViewCellEditControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using test_doubles::Path;
using test_doubles::pathOf;
using test_doubles::TestCollectionSource;
using test_doubles::TestSectionedTableSource;
using test_doubles::TestTableSource;

// Takes the section first, the reverse of the NSIndexPath factory it calls, so that arguments read
// in the same order as a Path. Negative numbers pass straight through, which the refusal tests
// rely on.
Ref<NSIndexPath> row(NSInteger section, NSInteger row)
{
    return NSIndexPath::indexPathForRow(row, section);
}

// Keeps the same section-first order as row(), for collection views.
Ref<NSIndexPath> item(NSInteger section, NSInteger item)
{
    return NSIndexPath::indexPathForItem(item, section);
}

// Rows named "Row 0.1" with a "detail" line.
template<typename Source>
Ref<Source> makeRowSource()
{
    auto source = make<Source>();
    // The subtitle style gives the cell a second label. Without it there would be no
    // detailTextLabel for the getter test to compare.
    source->cellStyle = UITableViewCellStyleSubtitle;
    source->detailText = "detail";
    return source;
}

// A table of 5 sections of 5 rows of 44 points below a 20-point bar: rows
// of the first two sections are on screen, the last section's are not.
class BVTableWrapperTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    void SetUp() override
    {
        BVWrapperTestBase::SetUp();
        // The source is filled before the table sees it, so the first layout already counts 5
        // sections of 5. That layout also makes the cells on screen, which the tests fetch with
        // cellForRowAtIndexPath.
        source->fill(5, 5, "Row ");
        table = add<UITableView>(window.get(), CGRectMake(0, 20, 320, 548));
        table->setDataSource(source.get());
        table->setDelegate(source.get());
        table->layoutIfNeeded();
        wrapper = bv_wrapper_test::wrap<BVTableView>(table.get());
        // Drops waits recorded during setup, so a test's expected list of sleeps holds only its
        // own.
        clock.clearSleeps();
    }

    // Acts as both data source and delegate, so section questions, row moves and selections are
    // all recorded in one object.
    Ref<TestSectionedTableSource> source = makeRowSource<TestSectionedTableSource>();
    Ref<UITableView> table;
    Ref<BVTableView> wrapper;
};

TEST_F(BVTableWrapperTest, TablesAndCellsGetTheirOwnFamilies)
{
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->friendlyDescription(), "UITableView");
    EXPECT_EQ(wrapper->asTableView(), wrapper.get());
    EXPECT_EQ(wrapper->asScrollView(), nullptr) << "the table's own family, before the scroll view's";
    EXPECT_EQ(wrapper->asTableViewCell(), nullptr);
    EXPECT_EQ(wrapper->asCollectionView(), nullptr);

    UITableViewCell* cell = table->cellForRowAtIndexPath(row(0, 1).get());
    ASSERT_TRUE(cell);
    // No wrapper type is asked for here, so the class name checked next is the one chosen from the
    // view itself.
    auto c = bv_wrapper_test::wrap(cell);
    EXPECT_EQ(c->isa()->name(), "BVTableViewCell");
    EXPECT_EQ(c->friendlyDescription(), "UITableViewCell");
    EXPECT_EQ(c->asTableViewCell(), c.get());
    EXPECT_EQ(c->asTableView(), nullptr);
    EXPECT_EQ(c->asCollectionViewCell(), nullptr);
    // This control was never placed in a cell, so its class alone is enough to choose the family.
    EXPECT_EQ(bv_wrapper_test::wrap(make<UITableViewCellEditControl>(CGRectZero).get())->isa()->name(), "BVTableViewCellEditControl")
        << "the cell's private controls keep their own families";
}

TEST_F(BVTableWrapperTest, GettersReadTheLiveTableAndCells)
{
    EXPECT_EQ(wrapper->indexPathForSelectedRow(), nullptr);
    table->selectRowAtIndexPath(row(1, 2).get(), false, UITableViewScrollPositionNone);
    EXPECT_EQ(pathOf(wrapper->indexPathForSelectedRow().get()), Path(1, 2));

    UITableViewCell* cell = table->cellForRowAtIndexPath(row(1, 2).get());
    ASSERT_TRUE(cell);
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    cell->setSelectionStyle(UITableViewCellSelectionStyleGray);
    // The wrapper is made once and kept through the later changes. It must report editing as false
    // now and true after the table enters editing mode, so it cannot hold a snapshot.
    auto c = bv_wrapper_test::wrap<BVTableViewCell>(cell);
    EXPECT_EQ(objc_cast<NSString>(c->reuseIdentifier())->UTF8String(), TestTableSource::cellIdentifier);
    Ref<BVQuery> title = c->textLabel();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->view().get(), cell->textLabel());
    EXPECT_EQ(title->isa()->name(), "BVLabel");
    EXPECT_EQ(objc_cast<NSString>(objc_cast<BVLabel>(title)->text())->UTF8String(), "Row 1.2");
    EXPECT_EQ(bv_query_test::viewOf(c->detailTextLabel()), cell->detailTextLabel());
    EXPECT_EQ(c->accessoryType(), UITableViewCellAccessoryDisclosureIndicator);
    EXPECT_EQ(c->selectionStyle(), UITableViewCellSelectionStyleGray);
    EXPECT_TRUE(c->selected());
    EXPECT_FALSE(c->highlighted());
    EXPECT_FALSE(c->editing());
    EXPECT_FALSE(c->showingDeleteConfirmation());

    table->setEditing(true, false);
    EXPECT_TRUE(c->editing());
    EXPECT_TRUE(c->showsReorderControl()) << "the data source moves rows";
    EXPECT_EQ(c->editingStyle(), UITableViewCellEditingStyleDelete);
    // None of the getters above may wait; the waits belong to actions such as scrolling and
    // selecting.
    EXPECT_TRUE(clock.sleeps().empty());

    // The cell's tag filter narrows a query that found it.
    cell->setTag(7);
    auto found = objc_cast<BVView>(BVApplication::application()->find()->viewOfType(UITableViewCell::staticClass()));
    ASSERT_TRUE(found);
    // The type search alone could match any visible cell. Only one carries tag 7, so the narrowed
    // query has to look again instead of keeping the view it found first.
    Ref<BVQuery> narrowed = found->qTag()->isEqualTo(NSNumber::numberWith(7L).get());
    EXPECT_EQ(bv_query_test::viewOf(narrowed), cell);
}

TEST_F(BVTableWrapperTest, ExistenceIsAskedOfTheTableItself)
{
    struct Case {
        Path path;
        bool exists;
    };
    // Indexes run from 0 to 4 both ways, so { 4, 4 } is the last row, while { 5, 0 } and { 0, 5 }
    // are one past the end.
    const Case cases[] = {
        { { 4, 4 }, true }, { { 0, 0 }, true }, { { 5, 0 }, false }, { { 0, 5 }, false }, { { -1, 0 }, false }, { { 0, -1 }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrapper->cellExistsAtIndexPath(row(c.path.first, c.path.second).get()), c.exists) << c.path.first << "," << c.path.second;
    EXPECT_FALSE(wrapper->cellExistsAtIndexPath(nullptr));
    // A path with a single index names a section but no row, and must be refused like a null path.
    EXPECT_FALSE(wrapper->cellExistsAtIndexPath(NSIndexPath::indexPathWithIndex(0).get()));

    // The table's cached counts hold until it reloads.
    source->items[4].push_back("Row 4.5");
    // The source now has 6 rows in section 4 but the table still counts 5, so index 5 does not
    // exist until the reload.
    EXPECT_FALSE(wrapper->cellExistsAtIndexPath(row(4, 5).get()));
    table->reloadData();
    EXPECT_TRUE(wrapper->cellExistsAtIndexPath(row(4, 5).get()));
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVTableWrapperTest, ScrollsARowToEachPositionAndWaits)
{
    // Ten rows a section: row (3, 2) lies 32 rows down, 1408 to 1452 in
    // the content, far below the first screen.
    source->fill(5, 10, "Row ");
    table->reloadData();
    const CGFloat rowTop = 32 * 44, rowBottom = rowTop + 44, height = 548;
    struct Case {
        UITableViewScrollPosition position;
        CGFloat offset;
    };
    // In numbers: top is 1408, middle 1408 + 22 - 274 = 1156, and bottom 1452 - 548 = 904. The
    // content is 50 * 44 = 2200 points high, so the largest offset is 1652 and none of these is
    // clamped. With no position given, the table scrolls just far enough, which for a row below
    // the screen is the bottom case.
    const Case cases[] = {
        { UITableViewScrollPositionTop, rowTop },
        { UITableViewScrollPositionMiddle, rowTop + 22 - height / 2 },
        { UITableViewScrollPositionBottom, rowBottom - height },
        { UITableViewScrollPositionNone, rowBottom - height },
    };
    for (const Case& c : cases) {
        // Each case starts from the top because the result for UITableViewScrollPositionNone
        // depends on where the row lies relative to the screen.
        table->setContentOffset(CGPointZero);
        clock.clearSleeps();
        EXPECT_TRUE(wrapper->scrollToRowAtIndexPath(row(3, 2).get(), c.position)) << c.position;
        EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.35 }) << c.position;
        // Spins for longer than the 0.35 wait so that the scroll has come to rest before the
        // offset is read.
        uikit_test::spin(0.5);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.position;
        EXPECT_TRUE(table->cellForRowAtIndexPath(row(3, 2).get())) << "the row is on screen: " << c.position;
    }
}

TEST_F(BVTableWrapperTest, ScrollRefusesWhatTheDataSourceOrTheTableDoesNotHave)
{
    struct Case {
        const char* what;
        Path path;
        long position;
    };
    // The last two cases use row (4, 2), which exists, so only the position can be the reason for
    // refusal. The named positions run from 0 to 3, which makes 4 the first value past them.
    const Case cases[] = {
        { "row past the count", { 0, 5 }, UITableViewScrollPositionTop },
        { "section past the count", { 5, 0 }, UITableViewScrollPositionTop },
        { "negative section", { -1, 0 }, UITableViewScrollPositionTop },
        { "negative row", { 0, -1 }, UITableViewScrollPositionTop },
        { "position the table refuses", { 4, 2 }, 4 },
        { "negative position", { 4, 2 }, -1 },
    };
    for (const Case& c : cases) {
        // Cleared for each case so the loop below judges this call alone. The source may be asked
        // about a section, but not about a negative one.
        source->sectionsAsked.clear();
        EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(c.path.first, c.path.second).get(), c.position)) << c.what;
        EXPECT_TRUE(clock.sleeps().empty()) << c.what << ": no wait";
        EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << c.what;
        for (NSInteger asked : source->sectionsAsked)
            EXPECT_GE(asked, 0) << c.what;
    }
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(nullptr, UITableViewScrollPositionTop));

    // Rows the app added without reloading are past what the table knows.
    source->items[4].push_back("Row 4.5");
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(4, 5).get(), UITableViewScrollPositionTop));
    // And rows the app removed without reloading are past what it has.
    source->items[4].resize(2);
    // Scrolling needs the table and the source to agree. Row 5 above was in the source but not in
    // the table's count of 5; row 3 is within that count, but the source now has only 2 rows.
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(4, 3).get(), UITableViewScrollPositionTop));
    EXPECT_TRUE(clock.sleeps().empty());

    // A table without a data source scrolls nowhere.
    table->setDataSource(nullptr);
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(0, 0).get(), UITableViewScrollPositionTop));
}

TEST_F(BVTableWrapperTest, NegativeIndexesNeverReachTheDataSource)
{
    source->sectionsAsked.clear();
    // Stricter than the refusals above: no section may be asked about at all. For { 0, -1 } the
    // section is valid, so the negative row has to be caught before its count is looked up.
    for (Path path : { Path { -1, 0 }, Path { -5, 3 }, Path { 0, -1 }, Path { -1, -1 } }) {
        EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(path.first, path.second).get(), UITableViewScrollPositionTop));
        EXPECT_FALSE(wrapper->cellExistsAtIndexPath(row(path.first, path.second).get()));
    }
    EXPECT_TRUE(source->sectionsAsked.empty()) << "the table already knew its counts";
}

TEST_F(BVTableWrapperTest, ADataSourceWithoutASectionCountHasOnlySectionZero)
{
    auto single = makeRowSource<TestTableSource>();
    single->fill(1, 30, "Row ");
    table->setDataSource(single.get());
    // The table keeps the counts of the old source until it reloads.
    table->reloadData();
    EXPECT_TRUE(wrapper->scrollToRowAtIndexPath(row(0, 25).get(), UITableViewScrollPositionBottom));
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(1, 0).get(), UITableViewScrollPositionBottom));
    EXPECT_FALSE(wrapper->scrollToRowAtIndexPath(row(0, 30).get(), UITableViewScrollPositionBottom));
    // Three calls but one wait: only the accepted scroll sleeps. Rows run from 0 to 29, so row 30
    // is one past the end.
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.35 });
}

TEST_F(BVTableWrapperTest, SelectingARowOnScreenTellsTheDelegateOnce)
{
    EXPECT_TRUE(wrapper->selectRowAtIndexPath(row(1, 1).get(), UITableViewScrollPositionNone));
    // Selecting a UITableView row from code does not notify the delegate, so the wrapper has to do
    // it, and exactly once.
    EXPECT_EQ(source->selected, std::vector<Path> { Path(1, 1) });
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(1, 1));
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(1, 1).get())->isSelected());
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // A row scrolled out of sight: nothing selected or told, the same wait.
    clock.clearSleeps();
    // Row (4, 4) is the 25th, starting at 24 * 44 = 1056, well below the 548 points on screen. It
    // exists but has no cell, so the call fails and the earlier selection stays.
    EXPECT_FALSE(wrapper->selectRowAtIndexPath(row(4, 4).get(), UITableViewScrollPositionNone));
    EXPECT_EQ(source->selected.size(), 1u);
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(1, 1));
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // A position the table refuses selects nothing and tells nobody.
    EXPECT_FALSE(wrapper->selectRowAtIndexPath(row(0, 2).get(), 9));
    EXPECT_FALSE(wrapper->selectRowAtIndexPath(row(-1, 0).get(), UITableViewScrollPositionNone));
    EXPECT_EQ(source->selected.size(), 1u);
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(1, 1));
}

TEST_F(BVTableWrapperTest, ReordersThroughTheRowsReorderControl)
{
    table->setEditing(true, false);
    // Entering editing mode is not enough by itself: the layout pass brings the reorder controls
    // into place before the drag looks for one.
    table->layoutIfNeeded();
    Ref<NSError> error;
    EXPECT_TRUE(wrapper->dragCellAtIndexPath(row(0, 0).get(), row(0, 3).get(), &error));
    EXPECT_FALSE(error);
    ASSERT_EQ(source->moves.size(), 1u);
    EXPECT_EQ(source->moves[0], std::make_pair(Path(0, 0), Path(0, 3)));
    // The target is the row's final index. Row 0.0 ends at index 3 and the three rows it passed
    // each move up by one.
    EXPECT_EQ(source->items[0], (std::vector<std::string> { "Row 0.1", "Row 0.2", "Row 0.3", "Row 0.0", "Row 0.4" }));
}

TEST_F(BVTableWrapperTest, ReorderFailsWithEachTextAndMovesNothing)
{
    table->setEditing(true, false);
    table->layoutIfNeeded();
    struct Case {
        Ref<NSIndexPath> from;
        Ref<NSIndexPath> to;
        bool editing;
        const char* failure;
    };
    // The cases follow the order of the checks: source section, source row, a cell on screen, then
    // the gesture itself. A null path counts as a bad section. Row (4, 4) is in range but off
    // screen, so it gets the third text and not a range error.
    const Case cases[] = {
        { row(5, 0), row(0, 0), true, "Specified fromIndexPath section is out of range in section." },
        { row(-1, 0), row(0, 0), true, "Specified fromIndexPath section is out of range in section." },
        { nullptr, row(0, 0), true, "Specified fromIndexPath section is out of range in section." },
        { row(0, 7), row(0, 0), true, "Specified fromIndexPath row is out of range." },
        { row(0, -1), row(0, 0), true, "Specified fromIndexPath row is out of range." },
        { row(4, 4), row(0, 0), true, "Could not find cell for specified fromIndexPath." },
        // The gesture engine's own failures pass through.
        { row(0, 1), row(0, 9), true, "Specified toIndexPath row is out of range." },
        { row(0, 1), row(0, 2), false, "Failed to find reorder control for cell." },
    };
    for (const Case& c : cases) {
        // Set for each case because the last one needs editing off: without it the cell has no
        // reorder control to drag.
        table->setEditing(c.editing, false);
        table->layoutIfNeeded();
        // Fresh for each case, so an error left by an earlier one cannot satisfy the checks.
        Ref<NSError> error;
        EXPECT_FALSE(wrapper->dragCellAtIndexPath(c.from.get(), c.to.get(), &error)) << c.failure;
        ASSERT_TRUE(error) << c.failure;
        EXPECT_EQ(error->domain(), BVErrorDomain);
        EXPECT_EQ(error->code(), 0);
        EXPECT_EQ(error->localizedFailureReason(), c.failure);
        // Without an error place: the same answer, nothing stored anywhere.
        EXPECT_FALSE(wrapper->dragCellAtIndexPath(c.from.get(), c.to.get(), nullptr)) << c.failure;
    }
    EXPECT_TRUE(source->moves.empty());
}

TEST_F(BVTableWrapperTest, AnnotationRectangleIsTheFrameOfTheRowsCell)
{
    UITableViewCell* cell = table->cellForRowAtIndexPath(row(1, 0).get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(CGRectEqualToRect(wrapper->annotationRectForIndexPath(row(1, 0).get()), cell->frame()));
    // Row (1, 0) is the sixth row, so it starts at 5 * 44 = 220. The rectangle is in the table's
    // own coordinates: the table's 20-point offset in the window is not added.
    EXPECT_TRUE(CGRectEqualToRect(cell->frame(), CGRectMake(0, 5 * 44, 320, 44)));
    EXPECT_TRUE(CGRectEqualToRect(wrapper->annotationRectForIndexPath(row(4, 4).get()), CGRectZero)) << "no cell on screen";
    EXPECT_TRUE(CGRectEqualToRect(wrapper->annotationRectForIndexPath(row(-1, 0).get()), CGRectZero));
    EXPECT_TRUE(CGRectEqualToRect(wrapper->annotationRectForIndexPath(nullptr), CGRectZero));

    Ref<BVQuery> cellQuery = wrapper->cellForRowAtIndexPath(row(1, 0).get());
    ASSERT_TRUE(cellQuery);
    EXPECT_EQ(cellQuery->view().get(), cell);
    EXPECT_EQ(cellQuery->isa()->name(), "BVTableViewCell");
    // The row exists but is off screen, so there is no cell to wrap and the answer is null, not an
    // empty query.
    EXPECT_EQ(wrapper->cellForRowAtIndexPath(row(4, 4).get()), nullptr);
}

TEST_F(BVTableWrapperTest, DrivesTheTableFromACommandThread)
{
    table->setEditing(true, false);
    table->layoutIfNeeded();
    // Fetched and held before the commands start. The last command scrolls this row away, after
    // which the table would no longer return its cell.
    Ref<UITableViewCell> secondSection(table->cellForRowAtIndexPath(row(1, 0).get()));
    bool selected = false, dragged = false, scrolled = false, exists = false;
    CGRect rect = CGRectZero;
    Ref<BVQuery> cellQuery;
    // Atomic because this thread polls it while the other sets it. The plain results beside it are
    // read only after join().
    std::atomic<bool> done { false };
    std::thread command([&] {
        // The order matters: the final scroll moves the content by 25 * 44 - 548 = 552 points,
        // taking the first two sections off screen. The lookups, the selection and the drag need
        // those cells, so they come first.
        exists = wrapper->cellExistsAtIndexPath(row(4, 4).get());
        cellQuery = wrapper->cellForRowAtIndexPath(row(1, 0).get());
        rect = wrapper->annotationRectForIndexPath(row(1, 0).get());
        selected = wrapper->selectRowAtIndexPath(row(0, 1).get(), UITableViewScrollPositionNone);
        Ref<NSError> error;
        dragged = wrapper->dragCellAtIndexPath(row(0, 0).get(), row(0, 3).get(), &error);
        scrolled = wrapper->scrollToRowAtIndexPath(row(4, 4).get(), UITableViewScrollPositionBottom);
        done = true;
    });
    // UIKit work belongs to the main thread, so this one keeps spinning while the commands run. It
    // joins only once they are done, when it can no longer hold them up.
    spinHoldingTime([&] { return done.load(); });
    command.join();
    EXPECT_TRUE(exists);
    EXPECT_TRUE(selected);
    EXPECT_EQ(source->selected, std::vector<Path> { Path(0, 1) });
    EXPECT_TRUE(dragged);
    EXPECT_EQ(source->moves, (std::vector<std::pair<Path, Path>> { { Path(0, 0), Path(0, 3) } }));
    EXPECT_EQ(bv_query_test::viewOf(cellQuery), secondSection.get());
    EXPECT_TRUE(CGRectEqualToRect(rect, CGRectMake(0, 5 * 44, 320, 44)));
    EXPECT_TRUE(scrolled);
    uikit_test::spin(0.5);
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(4, 4).get()));
}

// A flow layout of 70-point items, four to a line, in two sections of 40.
class BVCollectionWrapperTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    void SetUp() override
    {
        BVWrapperTestBase::SetUp();
        // Four items take 280 of the 320 points and a fifth would need 350, hence four to a line.
        layout->setItemSize(CGSizeMake(70, 70));
        collection = add<UICollectionView>(window.get(), CGRectMake(0, 20, 320, 548), layout.get());
        // The cell class must be registered before the layout pass, which is when the view first
        // asks the source for cells.
        collection->registerClass(UICollectionViewCell::staticClass(), TestCollectionSource::cellIdentifier);
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        collection->layoutIfNeeded();
        wrapper = bv_wrapper_test::wrap<BVCollectionView>(collection.get());
        clock.clearSleeps();
    }

    // Reads the layout, not a cell, so it also works for items off screen. The item must exist,
    // since the attributes are used without a check.
    CGRect frameOf(NSInteger section, NSInteger index) { return collection->layoutAttributesForItemAtIndexPath(item(section, index).get())->frame(); }

    Ref<UICollectionViewFlowLayout> layout = make<UICollectionViewFlowLayout>();
    Ref<TestCollectionSource> source = make<TestCollectionSource>();
    Ref<UICollectionView> collection;
    Ref<BVCollectionView> wrapper;
};

TEST_F(BVCollectionWrapperTest, CollectionsAndCellsGetTheirOwnFamilies)
{
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->friendlyDescription(), "UICollectionView");
    EXPECT_EQ(wrapper->asCollectionView(), wrapper.get());
    EXPECT_EQ(wrapper->asScrollView(), nullptr);
    EXPECT_EQ(wrapper->asTableView(), nullptr);
    EXPECT_EQ(wrapper->collectionViewLayout().get(), layout.get());

    UICollectionViewCell* cell = collection->cellForItemAtIndexPath(item(0, 1).get());
    ASSERT_TRUE(cell);
    auto c = bv_wrapper_test::wrap<BVCollectionViewCell>(cell);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->friendlyDescription(), "UICollectionViewCell");
    EXPECT_EQ(c->asCollectionViewCell(), c.get());
    EXPECT_EQ(c->asTableViewCell(), nullptr);
    EXPECT_FALSE(c->selected());
    EXPECT_FALSE(c->highlighted());
    // Changed on the cell after it was wrapped, so the next check shows the wrapper reads the live
    // state.
    cell->setSelected(true);
    EXPECT_TRUE(c->selected());
}

TEST_F(BVCollectionWrapperTest, ExistenceAndAnnotationFollowTheViewsOwnCounts)
{
    struct Case {
        Path path;
        bool exists;
    };
    const Case cases[] = { { { 1, 39 }, true }, { { 0, 0 }, true }, { { 2, 0 }, false }, { { 0, 40 }, false }, { { -1, 0 }, false }, { { 0, -1 }, false } };
    for (const Case& c : cases) {
        EXPECT_EQ(wrapper->itemExistsAtIndexPath(item(c.path.first, c.path.second).get()), c.exists) << c.path.first << "," << c.path.second;
        // Unlike the table's, this rectangle comes from the layout. An item without a cell
        // therefore still has a frame, and only a path outside the counts gives CGRectZero.
        CGRect rect = wrapper->annotationRectForIndexPath(item(c.path.first, c.path.second).get());
        if (c.exists)
            EXPECT_TRUE(CGRectEqualToRect(rect, frameOf(c.path.first, c.path.second)));
        else
            EXPECT_TRUE(CGRectEqualToRect(rect, CGRectZero));
    }
    EXPECT_FALSE(wrapper->itemExistsAtIndexPath(nullptr));
    EXPECT_FALSE(CGRectIsEmpty(wrapper->annotationRectForIndexPath(item(1, 39).get()))) << "even off screen, from the layout";
    EXPECT_EQ(wrapper->cellForItemAtIndexPath(item(1, 39).get()), nullptr);
    EXPECT_EQ(bv_query_test::viewOf(wrapper->cellForItemAtIndexPath(item(0, 2).get())), collection->cellForItemAtIndexPath(item(0, 2).get()));
}

TEST_F(BVCollectionWrapperTest, ScrollsToAnItemAndRefusesWhatItCannotReach)
{
    // Makes sure the scroll has work to do. Section 0 alone fills ten lines of 70 points, more
    // than the 548 on screen, so section 1 starts out of sight.
    ASSERT_EQ(collection->cellForItemAtIndexPath(item(1, 8).get()), nullptr);
    EXPECT_TRUE(wrapper->scrollToItemAtIndexPath(item(1, 8).get(), UICollectionViewScrollPositionTop));
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.35 });
    uikit_test::spin(0.5);
    // A view cannot scroll past its content height less its own 548 points, so the expected offset
    // is the smaller of that limit and the item's top.
    EXPECT_DOUBLE_EQ(collection->contentOffset().y, std::min(frameOf(1, 8).origin.y, collection->contentSize().height - 548));
    EXPECT_TRUE(collection->cellForItemAtIndexPath(item(1, 8).get()));

    clock.clearSleeps();
    struct Case {
        const char* what;
        Path path;
        unsigned long position;
    };
    // Positions are bit flags here, so values can be combined. The last two cases use item (0, 0),
    // which exists: one asks for top and bottom at once, the other sets a bit that no position
    // uses.
    const Case cases[] = {
        { "item past the count", { 0, 40 }, UICollectionViewScrollPositionTop },
        { "section past the count", { 2, 0 }, UICollectionViewScrollPositionTop },
        { "negative section", { -1, 0 }, UICollectionViewScrollPositionTop },
        { "negative item", { 0, -3 }, UICollectionViewScrollPositionTop },
        { "two vertical positions", { 0, 0 }, UICollectionViewScrollPositionTop | UICollectionViewScrollPositionBottom },
        { "an unknown position", { 0, 0 }, 1u << 9 },
    };
    // Taken after the successful scroll, so it is not zero. Had one of the calls for item (0, 0)
    // been accepted, the view would have moved back up and the comparison would show it.
    CGPoint before = collection->contentOffset();
    for (const Case& c : cases) {
        source->sectionsAsked.clear();
        EXPECT_FALSE(wrapper->scrollToItemAtIndexPath(item(c.path.first, c.path.second).get(), c.position)) << c.what;
        for (NSInteger asked : source->sectionsAsked)
            EXPECT_GE(asked, 0) << c.what;
    }
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_TRUE(CGPointEqualToPoint(collection->contentOffset(), before));

    // Items the app added without reloading are past what the view knows.
    source->counts[1] = 50;
    // The source now offers 50 items, but the view still counts 40 in section 1, so index 45 is
    // refused.
    EXPECT_FALSE(wrapper->scrollToItemAtIndexPath(item(1, 45).get(), UICollectionViewScrollPositionTop));
    // A view without a data source has nothing to scroll to.
    collection->setDataSource(nullptr);
    EXPECT_FALSE(wrapper->scrollToItemAtIndexPath(item(0, 0).get(), UICollectionViewScrollPositionTop));
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVCollectionWrapperTest, SelectingAnItemTapsItsCell)
{
    // No scrolling is requested, so the item must already be on screen. Item 5 is on the second
    // line and has a cell to tap.
    EXPECT_TRUE(wrapper->selectItemAtIndexPath(item(0, 5).get(), UICollectionViewScrollPositionNone));
    EXPECT_EQ(source->selected, std::vector<Path> { Path(0, 5) }) << "the tap selected it";
    EXPECT_TRUE(collection->cellForItemAtIndexPath(item(0, 5).get())->isSelected());
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // An item not on screen: no tap and no wait.
    clock.clearSleeps();
    // Differs from the table, which waits 0.6 even when the row has no cell: here a missing cell
    // ends the call before any wait.
    EXPECT_FALSE(wrapper->selectItemAtIndexPath(item(1, 39).get(), UICollectionViewScrollPositionNone));
    EXPECT_FALSE(wrapper->selectItemAtIndexPath(item(-1, 0).get(), UICollectionViewScrollPositionNone));
    EXPECT_FALSE(wrapper->selectItemAtIndexPath(nullptr, UICollectionViewScrollPositionNone));
    EXPECT_EQ(source->selected.size(), 1u);
    EXPECT_TRUE(clock.sleeps().empty());
}

}
