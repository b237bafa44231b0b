/*
 * Drives the table commands (select row, scroll to row, drag cell) and the collection commands
 * (select item, scroll to item) against real views whose test sources record selections and moves.
 * A test adds a view, sends a command with run() or runOnCommandThread(), then checks the reply,
 * the scroll offset, the clock's sleeps and the rectangles given to the annotation service. After
 * run() the test must spin the loop before a scroll shows; with runOnCommandThread() the scroll
 * moves while the command waits. The annotation service is shared by the handlers, so the fixture
 * swaps its own in and restores the previous one.
 */
#include "BVCommandTestSupport.h"
#include "BVWrapperTestSupport.h"
#include "TestDataSources.h"

#include "BVAnnotation.h"
#include "BVAutomation.h"
#include "BVDragCellToIndexPathDescriptor.h"
#include "BVJSONCoder.h"
#include "BVScrollToItemDescriptor.h"
#include "BVScrollToRowDescriptor.h"
#include "BVSelectItemDescriptor.h"
#include "BVSelectRowDescriptor.h"
#include "UICollectionView.h"
#include "UICollectionViewFlowLayout.h"
#include "UICollectionViewLayoutAttributes.h"
#include "UILabel.h"
#include "UITableView.h"

#include <gtest/gtest.h>

#include <algorithm>

using nlohmann::json;

using test_doubles::Path;
using test_doubles::pathOf;
using test_doubles::TestCollectionSource;
using test_doubles::TestSectionedTableSource;

// The overlay, noting every rectangle the commands report.
class CommandTestAnnotation : public BVAnnotation {
    OBJC_CLASS(CommandTestAnnotation, BVAnnotation)
public:
    void annotateRect(CGRect rect, UIView* view) override
    {
        // Locked because a command may run on another thread than the test that reads the list.
        // The view is kept as a bare pointer, good for comparing but not for keeping it alive.
        std::lock_guard lock(m_mutex);
        reported.push_back({ rect, view });
    }
    // Returns a copy made under the lock, so the caller can walk it while further reports arrive.
    std::vector<std::pair<CGRect, UIView*>> reports()
    {
        std::lock_guard lock(m_mutex);
        return reported;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<CGRect, UIView*>> reported;
};
OBJC_IMPLEMENT_CLASS(CommandTestAnnotation)

namespace {

using bv_command_test::codeOf;
using bv_command_test::reasonOf;

// Both queries match by class name. A test adds at most one table and one collection, so each
// query can mean just one view.
const json kTableQuery = json::array({ { { "class", "UITableView" } } });
const json kCollectionQuery = json::array({ { { "class", "UICollectionView" } } });

// Rows of 44 points in a table of 548 below a 20-point bar: row r of
// section s lies (10 s + r) rows down.
constexpr CGFloat kRowHeight = 44;
// The fifty rows take 50 * 44 = 2200 points, so the table can scroll up to 2200 - 548 = 1652. The
// offsets expected below stay under that limit and are not cut short.
constexpr CGFloat kTableHeight = 548;

// Top edge of a row in content coordinates. Section 3, row 2 is row 32 of the whole table and
// starts at 32 * 44 = 1408. This holds while every section has ten rows, as the source is filled
// below, and no header adds height.
CGFloat rowTop(NSInteger section, NSInteger row)
{
    return kRowHeight * static_cast<CGFloat>(10 * section + row);
}

class BVTableCollectionCommandsTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    void SetUp() override
    {
        BVWrapperTestBase::SetUp();
        bv_command_test::loadShippedCommands(automation.get());
        // Kept so that TearDown can put it back; the setter replaces the service for handlers in
        // general, not just for this automation object.
        m_previousAnnotation = BVAutomationHandler::annotationService();
        BVAutomationHandler::setAnnotationService(annotation);
    }
    void TearDown() override
    {
        BVAutomationHandler::setAnnotationService(m_previousAnnotation);
        BVWrapperTestBase::TearDown();
    }

    void addTable()
    {
        table = add<UITableView>(window.get(), CGRectMake(0, 20, 320, kTableHeight));
        table->setDataSource(tableSource.get());
        table->setDelegate(tableSource.get());
        // Lays the table out at once, so the cells on screen exist before the first command looks
        // for them.
        table->layoutIfNeeded();
    }
    void addCollection(UICollectionViewScrollDirection direction = UICollectionViewScrollDirectionVertical)
    {
        layout->setItemSize(CGSizeMake(70, 70));
        layout->setScrollDirection(direction);
        collection = add<UICollectionView>(window.get(), CGRectMake(0, 20, 320, kTableHeight), layout.get());
        // The cell class must be registered before the layout pass below, when the source is asked
        // for cells under this identifier.
        collection->registerClass(UICollectionViewCell::staticClass(), TestCollectionSource::cellIdentifier);
        collection->setDataSource(collectionSource.get());
        collection->setDelegate(collectionSource.get());
        collection->layoutIfNeeded();
    }
    // Frame of an item in content coordinates. It comes from the layout and not from a cell, so it
    // also works for items off screen, which have no cell.
    CGRect itemFrame(NSInteger section, NSInteger item)
    {
        return collection->layoutAttributesForItemAtIndexPath(NSIndexPath::indexPathForItem(item, section).get())->frame();
    }

    // On the main thread: the views' scroll animations run only when the
    // loop spins afterwards.
    json run(const char* command, json params)
    {
        // The zero time-out keeps waiting for the target out of the sleeps that the tests compare.
        // A time-out given by the caller stays, and params without a query are sent as they are.
        if (params.is_object() && params.contains("query") && !params.contains("queryTimeout"))
            params["queryTimeout"] = 0;
        clock.clearSleeps();
        // Counted just before the command, so outlines() can leave out what earlier commands
        // reported.
        reportsBefore = annotation->reports().size();
        auto message = bv_command_test::commandMessage(command, std::move(params));
        return automation->payloadForMessage(message.get());
    }
    // On the command thread, as the agent runs commands: the main loop
    // animates the scrolls while the command waits.
    json runOnCommandThread(const char* command, json params)
    {
        // Replaces a time-out given by the caller, where run() would keep it.
        params["queryTimeout"] = 0;
        clock.clearSleeps();
        reportsBefore = annotation->reports().size();
        return bv_command_test::replyFromCommandThread(automation.get(), bv_command_test::commandMessage(command, std::move(params)), nullptr, true);
    }
    // What the command outlined beyond the pipeline's report of its target.
    std::vector<std::pair<CGRect, UIView*>> outlines()
    {
        // Stored first because reports() makes a new copy at each call, and both iterators below
        // must belong to the same vector.
        auto all = annotation->reports();
        // The first new report is the pipeline's outline of the target view and is skipped: with 3
        // reports before and 6 now, entries 4 and 5 are returned. If a command was refused before
        // reporting anything, min(3 + 1, 3) gives 3, the end of the list, and the result is empty
        // instead of running past it.
        std::vector<std::pair<CGRect, UIView*>> own(all.begin() + static_cast<long>(std::min(reportsBefore + 1, all.size())), all.end());
        return own;
    }

    Ref<BVAutomation> automation = make<BVAutomation>();
    Ref<CommandTestAnnotation> annotation = make<CommandTestAnnotation>();
    // Five sections of ten rows named "0.1"; two sections of forty items.
    Ref<TestSectionedTableSource> tableSource = [] {
        auto source = make<TestSectionedTableSource>();
        source->fill(5, 10, "");
        return source;
    }();
    Ref<TestCollectionSource> collectionSource = make<TestCollectionSource>();
    Ref<UICollectionViewFlowLayout> layout = make<UICollectionViewFlowLayout>();
    // Table and collection stay null until addTable() or addCollection() has run.
    Ref<UITableView> table;
    Ref<UICollectionView> collection;
    // Number of reports when the latest command started; outlines() counts from here.
    size_t reportsBefore { 0 };

private:
    Ref<BVAnnotation> m_previousAnnotation;
};

TEST_F(BVTableCollectionCommandsTest, SelectRowFarBelowScrollsOutlinesAndSelectsIt)
{
    addTable();
    // The row starts at 1408, well below the 548 points on screen, so it has no cell until the
    // command scrolls to it. The command runs on its own thread for that reason: the scroll must
    // have moved before the row can be selected.
    ASSERT_EQ(table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(2, 3).get()), nullptr) << "off screen";
    json payload = runOnCommandThread("ios.selectRow", { { "query", kTableQuery }, { "row", 2 }, { "section", 3 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    // 1408 + 22 - 274 = 1156, which brings the middle of the row to the middle of the table.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, rowTop(3, 2) + kRowHeight / 2 - kTableHeight / 2) << "in the middle";
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(3, 2));
    EXPECT_EQ(tableSource->selected, std::vector<Path> { Path(3, 2) }) << "the delegate is told once";
    auto outlined = outlines();
    ASSERT_EQ(outlined.size(), 1u);
    // The outline is in the table's content coordinates: y is 1408, not the 1408 - 1156 = 252 at
    // which the row appears on screen.
    EXPECT_TRUE(CGRectEqualToRect(outlined[0].first, CGRectMake(0, rowTop(3, 2), 320, kRowHeight))) << NSStringFromCGRect(outlined[0].first);
    EXPECT_EQ(outlined[0].second, table.get());
    // The first wait is the one a scroll command takes by itself; the second comes with the
    // selection.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.35, 0.6 }));
}

TEST_F(BVTableCollectionCommandsTest, SelectRowOfAMissingRowTouchesNothing)
{
    addTable();
    // Paths are section first, then row. They lie one past the last row and section and one before
    // the first. 4294967296 is 2 to the 32nd, which would become the valid section 0 if it were
    // cut to 32 bits.
    const Path missing[] = { { 0, 10 }, { 5, 0 }, { -1, 0 }, { 0, -1 }, { 4294967296, 0 } };
    for (const Path& path : missing) {
        json payload = run("ios.selectRow", { { "query", kTableQuery }, { "row", path.second }, { "section", path.first } });
        EXPECT_EQ(codeOf(payload), 200) << path.first << "," << path.second;
        EXPECT_EQ(reasonOf(payload), "Could not find row for specified IndexPath.");
        EXPECT_TRUE(outlines().empty()) << "not outlined";
        EXPECT_TRUE(clock.sleeps().empty()) << "not scrolled";
    }
    // Gives a scroll time to show, if one had been started, before the offset is checked.
    uikit_test::spin(0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(tableSource->selected.empty());
    EXPECT_EQ(table->indexPathForSelectedRow(), nullptr);
}

TEST_F(BVTableCollectionCommandsTest, ScrollToRowAtEachPosition)
{
    addTable();
    const NSInteger section = 3, row = 2;
    struct Case {
        long position;
        CGFloat offset;
    };
    // The row's top is at 1408. Position 1 puts it at the top (1408), 2 in the middle (1156) and 3
    // at the bottom, 1408 + 44 - 548 = 904. Position 0 scrolls no further than needed; coming from
    // above, that also leaves the row at the bottom edge, so 904 again.
    const Case cases[] = {
        { 1, rowTop(section, row) },
        { 2, rowTop(section, row) + kRowHeight / 2 - kTableHeight / 2 },
        { 3, rowTop(section, row) + kRowHeight - kTableHeight },
        { 0, rowTop(section, row) + kRowHeight - kTableHeight },
    };
    for (const Case& c : cases) {
        // Each case starts from the top, because the result of position 0 depends on where the
        // scroll begins.
        table->setContentOffset(CGPointZero);
        json payload = run("ios.scrollToRow", { { "query", kTableQuery }, { "row", row }, { "section", section }, { "tvScrollPos", c.position } });
        EXPECT_EQ(codeOf(payload), 100) << c.position << ": " << payload.dump();
        EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.35 }) << c.position;
        // The command has returned before its animated scroll arrives; spinning the loop lets it
        // finish.
        uikit_test::spin(0.5);
        EXPECT_DOUBLE_EQ(table->contentOffset().y, c.offset) << c.position;
        EXPECT_TRUE(outlines().empty()) << "a scroll outlines no row";
    }
}

TEST_F(BVTableCollectionCommandsTest, ScrollToRowRefusesBadPositionsAndMissingRows)
{
    addTable();
    // Valid positions run from 0 to 3, so 4 and -1 lie just outside. 1024 would pass as 0 if cut
    // to 8 bits, and 4294967297 as 1 if cut to 32 bits.
    for (json position : { json(4), json(-1), json(1024), json(4294967297) }) {
        json payload = run("ios.scrollToRow", { { "query", kTableQuery }, { "row", 2 }, { "section", 3 }, { "tvScrollPos", position } });
        EXPECT_EQ(codeOf(payload), 200) << position;
        EXPECT_EQ(reasonOf(payload), "Specified scroll position, " + position.dump() + ", is not valid.");
        EXPECT_TRUE(annotation->reports().size() == reportsBefore) << "refused before the query";
    }
    // The position is valid this time, so the reason is about the row: the last section is 4.
    json payload = run("ios.scrollToRow", { { "query", kTableQuery }, { "row", 0 }, { "section", 9 }, { "tvScrollPos", 1 } });
    EXPECT_EQ(reasonOf(payload), "Could not find row for specified IndexPath.");
    EXPECT_TRUE(clock.sleeps().empty()) << "no wait";
    uikit_test::spin(0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
}

TEST_F(BVTableCollectionCommandsTest, DragCellMovesARowByItsReorderControl)
{
    addTable();
    // Cells have a reorder control only while the table is being edited, and the layout pass puts
    // it in place before the command looks for it.
    table->setEditing(true, false);
    table->layoutIfNeeded();
    json payload = run("ios.dragCellToIndexPath", { { "query", kTableQuery }, { "fromRow", 0 }, { "fromSection", 0 }, { "toRow", 3 }, { "toSection", 0 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_EQ(tableSource->moves.size(), 1u);
    EXPECT_EQ(tableSource->moves[0], std::make_pair(Path(0, 0), Path(0, 3)));
    // The destination is the row's place after the move, so the item from row 0 now stands in row
    // 3.
    EXPECT_EQ(tableSource->items[0][3], "0.0");
    auto outlined = outlines();
    ASSERT_EQ(outlined.size(), 1u);
    EXPECT_TRUE(CGRectEqualToRect(outlined[0].first, CGRectMake(0, 0, 320, kRowHeight))) << "the source row";

    // A source row off screen is scrolled to first, as the runner sends it.
    payload = runOnCommandThread("ios.dragCellToIndexPath", { { "query", kTableQuery }, { "fromRow", 8 }, { "fromSection", 3 }, { "toRow", 6 }, { "toSection", 3 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_EQ(tableSource->moves.size(), 2u);
    // Row 8 of section 3 starts at 38 * 44 = 1672, far below the screen. This drag goes upward
    // within its section, where the first went downward.
    EXPECT_EQ(tableSource->moves[1], std::make_pair(Path(3, 8), Path(3, 6)));
}

TEST_F(BVTableCollectionCommandsTest, DragCellFailuresPassTheTablesReason)
{
    addTable();
    struct Case {
        Path from, to;
        bool editing;
        const char* reason;
    };
    // Paths are section first, then row. Row 10 is one past the end of a section as a destination
    // too, so a row cannot be dropped behind the last one by naming the count. Section 5 is one
    // past the last section.
    const Case cases[] = {
        { { 0, 1 }, { 0, 2 }, false, "Failed to find reorder control for cell." },
        { { 0, 1 }, { 0, 10 }, true, "Specified toIndexPath row is out of range." },
        { { 0, 1 }, { 5, 0 }, true, "Specified toIndexPath section is out of range in section." },
        { { 0, 10 }, { 0, 2 }, true, "Specified fromIndexPath row is out of range." },
        { { 0, -1 }, { 0, 2 }, true, "Specified fromIndexPath row is out of range." },
        { { 7, 0 }, { 0, 2 }, true, "Specified fromIndexPath section is out of range in section." },
        // On the main thread the scroll has not moved the row in yet.
        { { 4, 9 }, { 0, 2 }, true, "Could not find cell for specified fromIndexPath." },
    };
    for (const Case& c : cases) {
        // Editing is off in the first case alone, so its cells have no reorder control.
        table->setEditing(c.editing, false);
        table->layoutIfNeeded();
        json payload = run("ios.dragCellToIndexPath",
            { { "query", kTableQuery }, { "fromRow", c.from.second }, { "fromSection", c.from.first }, { "toRow", c.to.second }, { "toSection", c.to.first } });
        EXPECT_EQ(codeOf(payload), 200) << c.reason;
        EXPECT_EQ(reasonOf(payload), c.reason);
        // Lets a scroll started by this case end before the table goes back to the top; otherwise
        // it could still move the rows under the next case.
        uikit_test::spin(0.5);
        table->setContentOffset(CGPointZero);
    }
    EXPECT_TRUE(tableSource->moves.empty());
}

TEST_F(BVTableCollectionCommandsTest, SelectItemTapsItsCell)
{
    addCollection();
    json payload = run("ios.selectItem", { { "query", kCollectionQuery }, { "item", 5 }, { "section", 0 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(collectionSource->selected, std::vector<Path> { Path(0, 5) }) << "the tap selected it";
    EXPECT_TRUE(collection->cellForItemAtIndexPath(NSIndexPath::indexPathForItem(5, 0).get())->isSelected());
    auto outlined = outlines();
    ASSERT_EQ(outlined.size(), 1u);
    EXPECT_TRUE(CGRectEqualToRect(outlined[0].first, itemFrame(0, 5)));
    // Just the last wait is compared, so the check holds whether or not the command also waited
    // for a scroll.
    EXPECT_EQ(clock.sleeps().back(), 0.6);

    // An item far off screen is centred first, then tapped.
    payload = runOnCommandThread("ios.selectItem", { { "query", kCollectionQuery }, { "item", 30 }, { "section", 1 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(collectionSource->selected.back(), Path(1, 30));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.35, 0.6 }));

    // There are two sections of forty items, so section 2 and item 40 are one past the end, and
    // section -1 lies before the first. None of them may outline, wait or select; the count of
    // selections therefore stays at the two made above.
    for (Path missing : { Path(2, 0), Path(0, 40), Path(-1, 3) }) {
        payload = run("ios.selectItem", { { "query", kCollectionQuery }, { "item", missing.second }, { "section", missing.first } });
        EXPECT_EQ(codeOf(payload), 200);
        EXPECT_EQ(reasonOf(payload), "Could not find the item for the specified IndexPath.");
        EXPECT_TRUE(outlines().empty());
        EXPECT_TRUE(clock.sleeps().empty());
    }
    EXPECT_EQ(collectionSource->selected.size(), 2u);
}

TEST_F(BVTableCollectionCommandsTest, ScrollToItemWithValidAndRefusedFlags)
{
    addCollection(UICollectionViewScrollDirectionHorizontal);
    const CGFloat width = 320;
    CGRect target = itemFrame(1, 20);
    json payload = run("ios.scrollToItem", { { "query", kCollectionQuery }, { "item", 20 }, { "section", 1 }, { "cvScrollPos", 16 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.35 });
    uikit_test::spin(0.5);
    // A centred item cannot pull the content past its ends, so the expected offset is limited to 0
    // through the content width less 320. An item with its middle at 100 would ask for 100 - 160 =
    // -60 and get 0.
    CGFloat centred = std::clamp(CGRectGetMidX(target) - width / 2, CGFloat(0), collection->contentSize().width - width);
    EXPECT_DOUBLE_EQ(collection->contentOffset().x, centred) << "centred horizontally";
    EXPECT_TRUE(outlines().empty());

    // The values are UICollectionViewScrollPosition flags: 1, 2 and 4 place the item vertically,
    // 8, 16 and 32 horizontally. At most one flag from each group may be set, so 1 | 8 is
    // accepted, and so is 0.
    for (long flags : { 0L, 1L, 2L, 4L, 8L, 32L, 1L | 8L, 2L | 16L, 4L | 32L }) {
        payload = run("ios.scrollToItem", { { "query", kCollectionQuery }, { "item", 3 }, { "section", 0 }, { "cvScrollPos", flags } });
        EXPECT_EQ(codeOf(payload), 100) << flags << ": " << payload.dump();
        uikit_test::spin(0.5);
    }
    // 3, 5 and 6 join two vertical flags, 24 and 48 two horizontal ones. 64 is no known flag and
    // is refused even beside a valid one. Negative numbers have the high bits set.
    for (long flags : { 3L, 6L, 5L, 24L, 48L, 64L, 1L | 64L, -1L, -8L }) {
        payload = run("ios.scrollToItem", { { "query", kCollectionQuery }, { "item", 3 }, { "section", 0 }, { "cvScrollPos", flags } });
        EXPECT_EQ(codeOf(payload), 200) << flags;
        // The number is printed as it was sent: -1 stays -1, although the descriptor holds it
        // unsigned.
        EXPECT_EQ(reasonOf(payload), "Specified scroll position, " + std::to_string(flags) + ", is not valid.");
        EXPECT_TRUE(clock.sleeps().empty()) << flags;
    }
    payload = run("ios.scrollToItem", { { "query", kCollectionQuery }, { "item", 40 }, { "section", 1 }, { "cvScrollPos", 16 } });
    EXPECT_EQ(reasonOf(payload), "Could not find the item for the specified IndexPath.");
    EXPECT_TRUE(clock.sleeps().empty());
}

// Both views are in the window with the same frame, and the queries find them by class even though
// the collection covers the table. The other parameters are valid, so what is refused is the kind
// of view found.
TEST_F(BVTableCollectionCommandsTest, CommandsOfTheOtherFamilyAreRefused)
{
    addTable();
    addCollection();
    struct Case {
        const char* command;
        json params;
    };
    const Case cases[] = {
        { "ios.selectRow", { { "query", kCollectionQuery }, { "row", 0 }, { "section", 0 } } },
        { "ios.scrollToRow", { { "query", kCollectionQuery }, { "row", 0 }, { "section", 0 }, { "tvScrollPos", 1 } } },
        { "ios.dragCellToIndexPath", { { "query", kCollectionQuery }, { "fromRow", 0 }, { "fromSection", 0 }, { "toRow", 1 }, { "toSection", 0 } } },
        { "ios.selectItem", { { "query", kTableQuery }, { "item", 0 }, { "section", 0 } } },
        { "ios.scrollToItem", { { "query", kTableQuery }, { "item", 0 }, { "section", 0 }, { "cvScrollPos", 0 } } },
    };
    for (const Case& c : cases) {
        json payload = run(c.command, c.params);
        EXPECT_EQ(reasonOf(payload), "Found view is not of the correct protocol.") << c.command;
    }
    EXPECT_TRUE(tableSource->selected.empty());
    EXPECT_TRUE(collectionSource->selected.empty());
}

// Each case leaves out exactly one parameter, and the reason must name it. No view is added, so
// the parameters have to be checked before the search for a view can fail.
TEST_F(BVTableCollectionCommandsTest, MissingParametersAreNamedInOrder)
{
    const json q = kTableQuery;
    struct Case {
        const char* command;
        json params;
        const char* missing;
    };
    const Case cases[] = {
        { "ios.selectRow", { { "row", 0 }, { "section", 0 } }, "query" },
        { "ios.selectRow", { { "query", q }, { "section", 0 } }, "row" },
        { "ios.selectRow", { { "query", q }, { "row", 0 } }, "section" },
        { "ios.scrollToRow", { { "query", q }, { "row", 0 }, { "section", 0 } }, "tvScrollPos" },
        { "ios.dragCellToIndexPath", { { "query", q }, { "fromSection", 0 }, { "toRow", 0 }, { "toSection", 0 } }, "fromRow" },
        { "ios.dragCellToIndexPath", { { "query", q }, { "fromRow", 0 }, { "toRow", 0 }, { "toSection", 0 } }, "fromSection" },
        { "ios.dragCellToIndexPath", { { "query", q }, { "fromRow", 0 }, { "fromSection", 0 }, { "toSection", 0 } }, "toRow" },
        { "ios.dragCellToIndexPath", { { "query", q }, { "fromRow", 0 }, { "fromSection", 0 }, { "toRow", 0 } }, "toSection" },
        { "ios.selectItem", { { "query", q }, { "section", 0 } }, "item" },
        { "ios.selectItem", { { "query", q }, { "item", 0 } }, "section" },
        { "ios.scrollToItem", { { "query", q }, { "item", 0 }, { "section", 0 } }, "cvScrollPos" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(reasonOf(run(c.command, c.params)), std::string("Missing required parameter: ") + c.missing + ".") << c.command;
}

// Decodes each descriptor from JSON and encodes it again without running it. Reading does not
// judge the values: tvScrollPos 9 and cvScrollPos -1 come back unchanged, and are refused when the
// command runs. A row that is not a number and a section that is absent both read as 0 and are
// written as 0.
TEST_F(BVTableCollectionCommandsTest, ParamsReadAndWrittenBack)
{
    struct Case {
        Class* cls;
        json params;
        json written;
    };
    const Case cases[] = {
        { BVSelectRowDescriptor::staticClass(), { { "row", 4 }, { "section", 2 } }, { { "row", 4 }, { "section", 2 } } },
        { BVSelectRowDescriptor::staticClass(), { { "row", "x" } }, { { "row", 0 }, { "section", 0 } } },
        { BVScrollToRowDescriptor::staticClass(), { { "row", 1 }, { "section", 3 }, { "tvScrollPos", 3 } }, { { "row", 1 }, { "section", 3 }, { "tvScrollPos", 3 } } },
        { BVScrollToRowDescriptor::staticClass(), { { "row", 1 }, { "section", 3 }, { "tvScrollPos", 9 } }, { { "row", 1 }, { "section", 3 }, { "tvScrollPos", 9 } } },
        { BVDragCellToIndexPathDescriptor::staticClass(), { { "fromRow", 1 }, { "fromSection", 2 }, { "toRow", 3 }, { "toSection", 4 } },
            { { "fromRow", 1 }, { "fromSection", 2 }, { "toRow", 3 }, { "toSection", 4 } } },
        { BVSelectItemDescriptor::staticClass(), { { "item", 7 }, { "section", 1 } }, { { "item", 7 }, { "section", 1 } } },
        { BVScrollToItemDescriptor::staticClass(), { { "item", 7 }, { "section", 1 }, { "cvScrollPos", 18 } }, { { "item", 7 }, { "section", 1 }, { "cvScrollPos", 18 } } },
        { BVScrollToItemDescriptor::staticClass(), { { "item", 7 }, { "section", 1 }, { "cvScrollPos", -1 } }, { { "item", 7 }, { "section", 1 }, { "cvScrollPos", -1 } } },
    };
    for (const Case& c : cases) {
        // A copy, because the cases are const and the decoder takes a pointer to a json it may
        // change.
        json params = c.params;
        params["query"] = kTableQuery;
        Ref<NSObject> command = BVJSONCoder::objectOfType(c.cls, &params);
        ASSERT_TRUE(command) << c.params.dump();
        json expected = c.written;
        expected["query"] = kTableQuery;
        EXPECT_EQ(BVJSONCoder::jsonForObject(command.get()), expected) << c.cls->name() << " " << c.params.dump();
    }
    // Read as unsigned, -1 has every bit set. The case above shows that it is still written back
    // as -1.
    json negative = { { "cvScrollPos", -1 } };
    auto scroll = objc_cast<BVScrollToItemDescriptor>(BVJSONCoder::objectOfType(BVScrollToItemDescriptor::staticClass(), &negative));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->scrollPosition(), ~0UL) << "a very large unsigned code";
}

TEST_F(BVTableCollectionCommandsTest, RecordedFormsFromTheFactories)
{
    auto query = BVJSONQuery::jsonQueryWithJson(kTableQuery);
    // Checks the query and takes it out, so the comparisons below name just the command's own
    // keys. If encoding gives nothing, written is a null json; indexing it makes an empty entry,
    // and the check fails without throwing.
    auto encoded = [&](NSObject* command) {
        json written = BVJSONCoder::jsonForObject(command).value_or(json());
        EXPECT_EQ(written["query"], kTableQuery);
        written.erase("query");
        return written;
    };
    // A new descriptor has no index path, and its times are in seconds, unlike the milliseconds of
    // queryTimeout. The path must be set before the descriptor is encoded as a usable command.
    auto selectRow = BVSelectRowDescriptor::selectRowDescriptorWithQuery(query.get());
    EXPECT_EQ(selectRow->indexPath(), nullptr);
    EXPECT_DOUBLE_EQ(selectRow->timeout(), 6.0);
    EXPECT_TRUE(selectRow->isAutoScroll());
    EXPECT_DOUBLE_EQ(selectRow->autoScrollWait(), 0.5);
    selectRow->setIndexPath(NSIndexPath::indexPathForRow(4, 1).get());
    EXPECT_EQ(encoded(selectRow.get()), (json { { "row", 4 }, { "section", 1 } }));

    auto scrollRow = BVScrollToRowDescriptor::scrollToRowDescriptorWithQuery(query.get());
    EXPECT_EQ(scrollRow->indexPath(), nullptr);
    EXPECT_EQ(scrollRow->scrollPosition(), 1) << "top";
    scrollRow->setIndexPath(NSIndexPath::indexPathForRow(6, 2).get());
    EXPECT_EQ(encoded(scrollRow.get()), (json { { "row", 6 }, { "section", 2 }, { "tvScrollPos", 1 } }));

    auto selectItem = BVSelectItemDescriptor::selectItemDescriptorWithQuery(query.get());
    EXPECT_EQ(selectItem->indexPath(), nullptr);
    selectItem->setIndexPath(NSIndexPath::indexPathForItem(9, 0).get());
    EXPECT_EQ(encoded(selectItem.get()), (json { { "item", 9 }, { "section", 0 } }));

    auto scrollItem = BVScrollToItemDescriptor::scrollToItemDescriptorWithQuery(query.get());
    EXPECT_EQ(scrollItem->indexPath(), nullptr);
    EXPECT_EQ(scrollItem->scrollPosition(), 0u);
    scrollItem->setIndexPath(NSIndexPath::indexPathForItem(3, 1).get());
    // One vertical and one horizontal flag, written out as the single number 10.
    scrollItem->setScrollPosition(2 | 8);
    EXPECT_EQ(encoded(scrollItem.get()), (json { { "item", 3 }, { "section", 1 }, { "cvScrollPos", 10 } }));

    auto drag = make<BVDragCellToIndexPathDescriptor>();
    drag->initWithQuery(query.get());
    EXPECT_EQ(drag->fromIndexPath(), nullptr);
    EXPECT_EQ(drag->toIndexPath(), nullptr);
    EXPECT_DOUBLE_EQ(drag->timeout(), 6.0);

    // A recorded scroll replays.
    addTable();
    // The encoded form is sent as the command's params, query included. Row 6 of section 2 goes to
    // the top at 26 * 44 = 1144, within the 1652 points that the table can scroll.
    json payload = run("ios.scrollToRow", BVJSONCoder::jsonForObject(scrollRow.get()).value());
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    uikit_test::spin(0.5);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, rowTop(2, 6));
}

}
