/*
 * Drives a real table view in a window, with touches, direct calls and runtime messages, and
 * checks what the data source and delegate are told and what ends up on screen. The fixture links
 * one editable source to the table in both roles and lays the table out, so cells exist before a
 * test starts. Most positions are worked out from the table's own row rectangles and converted to
 * the window, where touches are sent. Two small delegate classes cover method exchange and
 * protocols adopted in part; the remaining tests use the shared source or a controller.
 */
#include "ControlRenderTestSupport.h"
#include "TestDataSources.h"
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSData.h"
#include "ProtocolSend.h"
#include "Runtime.h"
#include "UIGraphics.h"
#include "UILayoutLoader.h"
#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UITableViewCellDeleteConfirmationButton.h"
#include "UITableViewCellDeleteConfirmationControl.h"
#include "UITableViewCellEditControl.h"
#include "UITableViewCellReorderControl.h"
#include "UITableViewController.h"
#include "UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

using namespace uikit_test;
using test_doubles::Path;
using test_doubles::pathOf;

namespace {

// A delegate class of its own, so exchanging its methods touches no other test.
class TableExchangeDelegate : public NSObject {
    OBJC_CLASS(TableExchangeDelegate, NSObject)
public:
    std::vector<std::string> calls;
    // A plain method, tied to the delegate selector in describe() and not through a protocol. The
    // table can reach it only by looking the selector up at run time, which is what the exchange
    // test needs.
    void didSelect(NSObject*, NSObject*) { calls.push_back("original"); }
    static void describe(objc::ClassBuilder<TableExchangeDelegate>& b)
    {
        b.method<&TableExchangeDelegate::didSelect>("tableView:didSelectRowAtIndexPath:");
    }
};
OBJC_IMPLEMENT_CLASS(TableExchangeDelegate)

// Overrides optional methods in C++ but names only some of them when it
// adopts the protocols: the table must hear only the named ones.
class TableNamedOptionals : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(TableNamedOptionals, NSObject)
public:
    std::vector<Path> selected;
    // The row count and the cell are answered without being named in describe(), unlike the
    // optional methods.
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger) override { return 3; }
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView*, NSIndexPath*) override { return make<UITableViewCell>(); }
    Ref<NSObject> tableViewTitleForHeaderInSection(UITableView*, NSInteger) override { return NSString::create("Named"); }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath) override { selected.push_back(pathOf(indexPath)); }
    // Not named: never asked.
    NSInteger numberOfSectionsInTableView(UITableView*) override { return 4; }
    // 90 would show in the row rectangles if the table called this override directly, just as 4
    // would show in the section count and the null below would refuse each tap.
    CGFloat tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath*) override { return 90; }
    Ref<NSObject> tableViewWillSelectRowAtIndexPath(UITableView*, NSIndexPath*) override { return nullptr; }
    static void describe(objc::ClassBuilder<TableNamedOptionals>& b)
    {
        objc::adoptProtocol<UITableViewDataSource, &UITableViewDataSource::tableViewTitleForHeaderInSection>(b);
        objc::adoptProtocol<UITableViewDelegate, &UITableViewDelegate::tableViewDidSelectRowAtIndexPath>(b);
    }
};
OBJC_IMPLEMENT_CLASS(TableNamedOptionals)

void hookedDidSelect(NSObject* self, SEL, NSObject* table, NSObject* indexPath)
{
    // The cast holds because this function is added to TableExchangeDelegate alone. The row number
    // goes into the log to show that the arguments arrive intact.
    static_cast<TableExchangeDelegate*>(self)->calls.push_back("hook " + std::to_string(pathOf(indexPath).second));
    // The exchanged selector now names the original.
    msgSend(self, "testHookTableView:didSelectRowAtIndexPath:"_sel, table, indexPath);
}

// Takes the section first, as the "0.1" names and Path do, while indexPathForRow takes the row
// first; the swap happens here once.
Ref<NSIndexPath> row(NSInteger section, NSInteger row)
{
    return NSIndexPath::indexPathForRow(row, section);
}

// Rows named "Item 0.1", with a chevron.
Ref<test_doubles::TestEditableTableSource> makeItemSource()
{
    auto source = make<test_doubles::TestEditableTableSource>();
    source->accessoryType = UITableViewCellAccessoryDisclosureIndicator;
    return source;
}

// The test framework builds a new fixture for each test, so edits to the source, the selection and
// the scroll offset do not carry over.
class UITableViewTest : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // The source is filled before the table gets it, and the layout comes last, once the table
        // is in the window. Tests that ask for a cell right away rely on that layout.
        source->fill(5, 5, "Item ");
        table->setDataSource(source.get());
        table->setDelegate(source.get());
        window->addSubview(table.get());
        table->layoutIfNeeded();
    }

    // The centre of a row, in the window.
    CGPoint centreOf(NSInteger section, NSInteger r)
    {
        // Row rectangles are in the table's content coordinates, so the conversion takes out the
        // scroll offset. Unscrolled, row 1.2 starts at 242 + 22 + 2 * 44 = 352, and its centre is
        // (160, 374) in the window.
        CGRect rect = table->rectForRowAtIndexPath(row(section, r).get());
        return table->convertPointToView({ CGRectGetMidX(rect), CGRectGetMidY(rect) }, window.get());
    }

    Ref<test_doubles::TestEditableTableSource> source = makeItemSource();
    Ref<UITableView> table = make<UITableView>(CGRectMake(0, 0, 320, 568));
};

}

TEST_F(UITableViewTest, ATapSelectsTheRowAndTellsTheDelegateOnce)
{
    EXPECT_EQ(table->numberOfSections(), 5);
    EXPECT_EQ(table->numberOfRowsInSection(4), 5);
    EXPECT_EQ(table->numberOfRowsInSection(5), 0);
    EXPECT_EQ(table->numberOfRowsInSection(-1), 0);
    // The cell must exist before the tap, or the later checks on its state would call through
    // null.
    ASSERT_TRUE(table->cellForRowAtIndexPath(row(1, 2).get()));

    tap(window.get(), centreOf(1, 2));
    EXPECT_EQ(source->willSelect, (std::vector<Path> { { 1, 2 } }));
    EXPECT_EQ(source->selected, (std::vector<Path> { { 1, 2 } }));
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(1, 2));
    EXPECT_TRUE(table->cellForRowAtIndexPath(row(1, 2).get())->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1, 2).get())->isHighlighted());

    // Selecting in code moves the selection and tells nobody.
    EXPECT_TRUE(table->selectRowAtIndexPath(row(0, 1).get(), false, UITableViewScrollPositionNone));
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(1, 2).get())->isSelected());
    EXPECT_EQ(pathOf(msgSend<Ref<NSObject>>(table.get(), "indexPathForSelectedRow"_sel).get()), Path(0, 1));
    EXPECT_EQ(source->selected.size(), 1u);
    // Section 0 has rows 0 to 4, so row 5 is one past the end. The next call has a good row but a
    // scroll position outside the enum; it too must be refused before the selection moves.
    EXPECT_FALSE(table->selectRowAtIndexPath(row(0, 5).get(), false, UITableViewScrollPositionNone));
    EXPECT_FALSE(table->selectRowAtIndexPath(row(0, 0).get(), false, static_cast<UITableViewScrollPosition>(7)));
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(0, 1)) << "refused selections change nothing";

    // A drag over the rows scrolls and selects nothing.
    drag(window.get(), { 160, 400 }, { 160, 200 }, 10);
    spin(2);
    EXPECT_EQ(source->selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(UITableViewTest, ExchangedDidSelectSeesTheTap)
{
    auto delegate = make<TableExchangeDelegate>();
    Class* cls = TableExchangeDelegate::staticClass();
    // The hook must be added before the exchange, which needs both selectors on the class. The
    // type string says: returns void, takes self and the selector, then two objects.
    ASSERT_TRUE(class_addMethod(cls, "testHookTableView:didSelectRowAtIndexPath:"_sel, objc::imp(&hookedDidSelect), "v@:@@"));
    Ref<NSError> error;
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "tableView:didSelectRowAtIndexPath:"_sel, "testHookTableView:didSelectRowAtIndexPath:"_sel, &error));
    table->setDelegate(delegate.get());

    tap(window.get(), centreOf(0, 3));
    // The order shows the path: the table's selector now runs the hook, and the hook's message to
    // its own selector runs the original. Had the exchange failed to take, "original" would stand
    // alone.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "hook 3", "original" }));

    // setDelegate: itself goes through the method table.
    table->setValue(source.get(), "delegate");
    EXPECT_EQ(table->delegate(), source.get());
}

TEST_F(UITableViewTest, AnAdopterAnswersOnlyTheOptionalMethodsItNames)
{
    auto adopter = make<TableNamedOptionals>();
    struct Case {
        const char* selector;
        bool answered;
    };
    // The last four are unanswered for two reasons: three are overridden in C++ but not named in
    // describe(), and the editing one is not overridden at all.
    const Case cases[] = {
        { "tableView:numberOfRowsInSection:", true },
        { "tableView:cellForRowAtIndexPath:", true },
        { "tableView:titleForHeaderInSection:", true },
        { "tableView:didSelectRowAtIndexPath:", true },
        { "numberOfSectionsInTableView:", false },
        { "tableView:heightForRowAtIndexPath:", false },
        { "tableView:willSelectRowAtIndexPath:", false },
        { "tableView:canEditRowAtIndexPath:", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(adopter->respondsToSelector(sel_registerName(c.selector)), c.answered) << c.selector;
    EXPECT_TRUE(adopter->conformsToProtocol(UITableViewDataSource::protocol()));
    EXPECT_TRUE(adopter->conformsToProtocol(UITableViewDelegate::protocol()));

    table->setDataSource(adopter.get());
    table->setDelegate(adopter.get());
    // The table was laid out with the fixture's five sections, so it has to ask again before the
    // counts below can come from the adopter.
    table->reloadData();
    // One section is what a table assumes when the count is not answered; 4 here would mean that
    // the override was called.
    EXPECT_EQ(table->numberOfSections(), 1) << "the unnamed section count is not asked";
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0, 1).get()).size.height, table->rowHeight()) << "the unnamed row height is not asked";
    ASSERT_NE(table->headerViewForSection(0), nullptr);
    ASSERT_NE(table->headerViewForSection(0)->textLabel()->text(), nullptr);
    EXPECT_EQ(std::string(table->headerViewForSection(0)->textLabel()->text()->UTF8String()), "Named");

    // The unnamed willSelect would refuse the tap; only the named didSelect is heard.
    tap(window.get(), centreOf(0, 2));
    EXPECT_EQ(adopter->selected, (std::vector<Path> { { 0, 2 } }));
    EXPECT_EQ(pathOf(table->indexPathForSelectedRow().get()), Path(0, 2));
}

TEST_F(UITableViewTest, AFarRowScrolledToEachPositionLandsThere)
{
    // One section of 200 rows is 22 + 200 * 44 = 8822 high, so the largest offset is 8822 - 568 =
    // 8254. Row 199 starts at 8778 and cannot reach the top: it stops at 8778 - 8254 = 524 on
    // screen, which is h - 44.
    source->fill(1, 200, "Item ");
    table->reloadData();
    const CGFloat h = 568;
    struct Case {
        UITableViewScrollPosition position;
        NSInteger row;
        CGFloat rowTopOnScreen;
    };
    // The plain header (22) covers the top of the list.
    for (Case c : std::initializer_list<Case> { { UITableViewScrollPositionTop, 100, 22 }, { UITableViewScrollPositionMiddle, 100, h / 2 - 22 },
             { UITableViewScrollPositionBottom, 100, h - 44 }, { UITableViewScrollPositionNone, 150, h - 44 }, { UITableViewScrollPositionTop, 199, h - 44 } }) {
        // Each case starts from the top because position None moves no further than needed: from
        // there row 150 is below the screen and comes in at the bottom edge. From another offset
        // the result could differ.
        table->setContentOffset(CGPointZero);
        ASSERT_TRUE(table->scrollToRowAtIndexPath(row(0, c.row).get(), c.position, false));
        CGRect rect = table->rectForRowAtIndexPath(row(0, c.row).get());
        EXPECT_EQ(rect.origin.y - table->contentOffset().y, c.rowTopOnScreen) << "position " << c.position << " row " << c.row;
        EXPECT_TRUE(table->cellForRowAtIndexPath(row(0, c.row).get())) << "the row is on screen and has its cell";
    }

    // Refusals: nothing moves, nothing throws.
    table->setContentOffset(CGPointMake(0, 100));
    // The list has a row past the end, a section past the end, a negative section, a negative row,
    // two positions outside the enum and a null path. Each goes through the C++ call and then
    // through the message, since both ways in must refuse.
    for (auto& [path, position] : std::initializer_list<std::pair<Ref<NSIndexPath>, NSInteger>> {
             { row(0, 200), 1 }, { row(1, 0), 1 }, { row(-1, 0), 1 }, { row(0, -1), 1 }, { row(0, 5), 4 }, { row(0, 5), -1 }, { nullptr, 1 } }) {
        EXPECT_FALSE(table->scrollToRowAtIndexPath(path.get(), static_cast<UITableViewScrollPosition>(position), false));
        EXPECT_NO_THROW(msgSend(table.get(), "scrollToRowAtIndexPath:atScrollPosition:animated:"_sel, path, position, false));
    }
    EXPECT_EQ(table->contentOffset(), CGPointMake(0, 100));

    // Animated: the offset arrives on the clock and the delegate hears the end.
    ASSERT_TRUE(table->scrollToRowAtIndexPath(row(0, 120).get(), UITableViewScrollPositionTop, true));
    // Half a second has to cover the whole animation, as the row is expected exactly below the
    // 22-point header and not somewhere on the way.
    spin(0.5);
    EXPECT_EQ(table->rectForRowAtIndexPath(row(0, 120).get()).origin.y - table->contentOffset().y, 22);
}

TEST_F(UITableViewTest, PlainHeadersFloatAtTheTopWhileGroupedOnesScrollAway)
{
    struct Case {
        UITableViewStyle style;
        CGFloat offset;
        CGFloat headerTop;
    };
    // Plain sections are 242 apart: a 22-point header over five rows of 44,
    // no footer. Grouped ones are 285: a 55-point titled header and a
    // 10-point footer.
    table->setSectionFooterHeight(10);
    // Section 1 runs from 242 to 484 in the plain style, so its header can float no lower than 484
    // - 22 = 462, although the offset is 470. The grouped header spans 285 to 340, so at offset
    // 300 it is partly scrolled off and still has a view.
    const Case cases[] = {
        { UITableViewStylePlain, 0, 242 },
        { UITableViewStylePlain, 300, 300 },
        { UITableViewStylePlain, 470, 462 },   // pushed up by the next section
        { UITableViewStyleGrouped, 300, 285 },
    };
    for (const Case& c : cases) {
        table->setStyle(c.style);
        table->setContentOffset(CGPointMake(0, c.offset));
        UITableViewHeaderFooterView* header = table->headerViewForSection(1);
        ASSERT_NE(header, nullptr) << "style " << c.style << " offset " << c.offset;
        EXPECT_EQ(header->frame(), CGRectMake(0, c.headerTop, 320, c.style == UITableViewStylePlain ? 22 : 55)) << "style " << c.style << " offset " << c.offset;
    }
}

TEST_F(UITableViewTest, OnlyVisibleRowsHaveCellsAndCellsAreReused)
{
    source->fill(1, 1000, "Item ");
    table->reloadData();
    NSUInteger visible = table->visibleCells()->count();
    // The header takes 22 of the 568 points, and the remaining 546 hold 12.4 rows of 44, so 13
    // rows are at least partly visible.
    EXPECT_EQ(visible, 13u) << "rows under the header and the screen";
    EXPECT_EQ(table->indexPathsForVisibleRows()->count(), visible);
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(0, 500).get()));
    int made = source->cellsMade;
    // Steps of 300 are shorter than the screen, so some rows stay while about seven leave and as
    // many enter. Over more than a hundred steps, a table that did not reuse cells would make
    // hundreds.
    for (CGFloat y = 0; y < 44 * 900; y += 300)
        table->setContentOffset(CGPointMake(0, y));
    EXPECT_LE(source->cellsMade - made, 2) << "scrolling reuses cells";
    // 568 points are 12.9 rows, so a screen that starts inside a row can touch 14.
    EXPECT_LE(table->visibleCells()->count(), 14u);
    EXPECT_FALSE(table->cellForRowAtIndexPath(row(0, 0).get()));
    // Row 860 starts at 22 + 860 * 44 = 37862, which is 62 points below this offset and so well on
    // screen. Its text shows that a reused cell was filled again for its new row.
    table->setContentOffset(CGPointMake(0, 37800));
    auto* far = table->cellForRowAtIndexPath(row(0, 860).get());
    ASSERT_TRUE(far);
    EXPECT_EQ(far->textLabel()->text()->UTF8String(), "Item 0.860");
    EXPECT_EQ(pathOf(table->indexPathForCell(far).get()), Path(0, 860));
    EXPECT_EQ(pathOf(table->indexPathForRowAtPoint(CGPointMake(10, far->frame().origin.y + 1)).get()), Path(0, 860));
}

TEST_F(UITableViewTest, EditingDeletesThroughTheDataSourceAndReordersByDrag)
{
    table->setEditing(true, false);
    UITableViewCell* cell = table->cellForRowAtIndexPath(row(0, 1).get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isEditing());
    Ref<NSArray> subviews = cell->subviews();
    // Looks at direct subviews and returns the first match or null. It does not descend, so the
    // inner delete button below is found in two steps, through its confirmation control.
    auto find = [](UIView* root, Class* cls) -> UIView* {
        for (auto& view : root->subviewList())
            if (view->isKindOfClass(cls))
                return view.get();
        return nullptr;
    };
    UIView* editControl = find(cell, NSClassFromString("UITableViewCellEditControl"));
    UIView* reorderControl = find(cell, NSClassFromString("UITableViewCellReorderControl"));
    ASSERT_TRUE(editControl);
    ASSERT_TRUE(reorderControl);

    // Minus, then the confirmation, then its inner button deletes the row.
    tap(window.get(), editControl->convertPointToView({ 19, 22 }, window.get()));
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    UIView* confirmation = find(cell, NSClassFromString("UITableViewCellDeleteConfirmationControl"));
    ASSERT_TRUE(confirmation);
    UIView* button = find(confirmation, NSClassFromString("_UITableViewCellDeleteConfirmationControl"));
    ASSERT_TRUE(button);
    // Its title is drawn white on its red (the font of the drawing is made
    // for it alone, so it must outlive the measuring and drawing calls).
    Picture picture(confirmation, "delete-confirmation");
    CGSize size = confirmation->bounds().size;
    // A count of white pixels is enough to show that a title was drawn. The pixel at (1, 1) is
    // near the corner, clear of the text, and its low green value tells the red ground from white.
    int whiteDots = 0;
    for (CGFloat y = 0; y < size.height; ++y)
        for (CGFloat x = 0; x < size.width; ++x)
            whiteDots += isWhite(picture.at({ x, y }));
    EXPECT_GT(whiteDots, 10);
    EXPECT_GT(red(picture.at({ 1, 1 })), 200);
    EXPECT_LT(green(picture.at({ 1, 1 })), 100);
    tap(window.get(), button->convertPointToView({ 40, 22 }, window.get()));
    EXPECT_EQ(source->items[0], (std::vector<std::string> { "Item 0.0", "Item 0.2", "Item 0.3", "Item 0.4" }));
    // The count and the text of row 0.1 come from the table, so they show that it has caught up
    // with the source after the delete.
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(0, 1).get())->textLabel()->text()->UTF8String(), "Item 0.2");

    // A drag on the reorder control, as the gesture engine makes it: down to
    // just above the top of the destination row.
    cell = table->cellForRowAtIndexPath(row(0, 0).get());
    reorderControl = find(cell, NSClassFromString("UITableViewCellReorderControl"));
    CGPoint start = reorderControl->convertPointToView({ 19, 22 }, table.get());
    // With four rows left, section 0 ends at 22 + 4 * 44 = 198 and row 1.0 starts at 220, so the
    // target is 215, inside the header of section 1. The finger starts at 44 and moves 5 points at
    // a time, with min() making the last step end exactly there.
    CGFloat target = table->rectForRowAtIndexPath(row(1, 0).get()).origin.y - 5;
    Ref<UITouch> touch = makeTouch(window.get(), table->convertPointToView(start, window.get()));
    send({ touch.get() });
    spin(0.2);
    for (CGFloat y = start.y; y < target; y += 5) {
        move(touch.get(), table->convertPointToView({ start.x, std::min(y + 5, target) }, window.get()));
        send({ touch.get() });
        spin(0.01);
    }
    // Checked while the finger is still down; the touch that ends next is what makes the move.
    EXPECT_TRUE(table->isReordering());
    move(touch.get(), table->convertPointToView({ start.x, target }, window.get()), UITouchPhaseEnded);
    send({ touch.get() });
    spin(0.2);
    EXPECT_FALSE(table->isReordering());
    EXPECT_EQ(table->contentOffset(), CGPointZero) << "the drag does not scroll";
    ASSERT_EQ(source->moves.size(), 1u);
    // Moves are recorded as a source and a destination. One row leaves section 0 and joins section
    // 1, so the counts go from 4 and 5 to 3 and 6.
    EXPECT_EQ(source->moves[0], std::make_pair(Path(0, 0), Path(1, 0)));
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 6);
    EXPECT_EQ(table->cellForRowAtIndexPath(row(1, 0).get())->textLabel()->text()->UTF8String(), "Item 0.0");

    // And back up: to the middle of the destination row.
    cell = table->cellForRowAtIndexPath(row(1, 3).get());
    reorderControl = find(cell, NSClassFromString("UITableViewCellReorderControl"));
    start = reorderControl->convertPointToView({ 19, 22 }, table.get());
    // Section 1 now starts at 154, so row 1.3 has its middle at 330 and row 1.1 at 242: the finger
    // travels 88 points up within one section.
    CGFloat up = CGRectGetMidY(table->rectForRowAtIndexPath(row(1, 1).get()));
    drag(window.get(), table->convertPointToView(start, window.get()), table->convertPointToView({ start.x, up }, window.get()), 20);
    ASSERT_EQ(source->moves.size(), 2u);
    EXPECT_EQ(source->moves[1], std::make_pair(Path(1, 3), Path(1, 1)));

    // Leaving editing takes the controls away.
    table->setEditing(false, false);
    cell = table->cellForRowAtIndexPath(row(0, 0).get());
    EXPECT_FALSE(find(cell, NSClassFromString("UITableViewCellEditControl")));
    EXPECT_FALSE(find(cell, NSClassFromString("UITableViewCellReorderControl")));
}

TEST_F(UITableViewTest, ASwipeOffersToDelete)
{
    UITableViewCell* cell = table->cellForRowAtIndexPath(row(0, 2).get());
    CGPoint centre = centreOf(0, 2);
    // The finger goes 150 points to the left at a constant height, so the movement is a swipe
    // across the row and not a scroll.
    drag(window.get(), { 250, centre.y }, { 100, centre.y }, 10);
    spin(1);
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    // Row 2.0 starts at 2 * 242 + 22 = 506 and has its centre at 528, still on the 568-point
    // screen. It is a row that could be selected, which gives the empty selection below its
    // meaning.
    tap(window.get(), { 160, centreOf(2, 0).y });
    EXPECT_FALSE(cell->showingDeleteConfirmation()) << "a tap elsewhere takes it away";
    EXPECT_TRUE(source->selected.empty()) << "and selects nothing";
}

TEST_F(UITableViewTest, ScreenshotShowsTextChevronHeaderAndSelection)
{
    table->selectRowAtIndexPath(row(0, 1).get(), false, UITableViewScrollPositionNone);
    Ref<UIImage> image = screenshot(window.get(), "table");
    // Coordinates are cut to whole pixels. Table rectangles can be used as they are because the
    // table fills the window from its origin and is not scrolled; with an offset they would need
    // converting.
    auto at = [&](CGFloat x, CGFloat y) { return image->CGImage()->pixelAt(static_cast<size_t>(x), static_cast<size_t>(y)); };
    CGRect header = table->rectForHeaderInSection(0);
    CGRect selected = table->rectForRowAtIndexPath(row(0, 1).get());
    CGRect plain = table->rectForRowAtIndexPath(row(0, 2).get());
    EXPECT_EQ(at(300, CGRectGetMidY(header)), 0xfff0f0f0u) << "the header band";
    EXPECT_EQ(at(250, selected.origin.y + 5), 0xff007affu) << "the selected row";
    EXPECT_EQ(at(250, plain.origin.y + 5), 0xffffffffu);
    // The chevron: grey ink in the accessory area of a plain row, none left of it.
    int chevron = 0;
    // The first and last 8 points of the row are left out, so lines at its edges cannot be counted
    // as chevron.
    for (CGFloat x = 287; x < 320; ++x)
        for (CGFloat y = plain.origin.y + 8; y < CGRectGetMaxY(plain) - 8; ++y)
            chevron += at(x, y) != 0xffffffffu;
    EXPECT_GT(chevron, 10);
    // The text: dark ink near the left of the row.
    int text = 0;
    // The low byte of a pixel is blue, as 0xff007aff for the selected row shows. On this white,
    // unselected row a low blue value means dark text.
    for (CGFloat x = 15; x < 120; ++x)
        for (CGFloat y = plain.origin.y + 10; y < CGRectGetMaxY(plain) - 10; ++y)
            text += (at(x, y) & 0xff) < 0x80;
    EXPECT_GT(text, 20);
}

TEST_F(UITableViewTest, ControllerAndLayout)
{
    auto controller = make<UITableViewController>(UITableViewStyleGrouped);
    UITableView* own = controller->tableView();
    ASSERT_TRUE(own);
    // The style passes through the controller to its table, and the controller makes itself both
    // data source and delegate. It is the same object in both roles, so one subclass can serve the
    // table.
    EXPECT_EQ(own->style(), UITableViewStyleGrouped);
    EXPECT_EQ(own->dataSource(), controller.get());
    EXPECT_EQ(own->delegate(), controller.get());
    EXPECT_EQ(own->numberOfRowsInSection(0), 0) << "a controller that answers nothing has no rows";
    controller->setEditing(true, false);
    EXPECT_TRUE(own->isEditing());

    Ref<NSError> error;
    // The properties object is applied by name, so numbers and booleans from the layout must
    // arrive as a CGFloat and a bool in the table's setters.
    Ref<UIView> root = UILayoutLoader::loadLayout(R"({"view": {"class": "UIView", "frame": [0, 0, 320, 568], "subviews": [
        {"class": "UITableView", "frame": [0, 0, 320, 300], "properties": {"rowHeight": 60, "allowsSelection": false}},
        {"class": "UIImageView", "frame": [0, 300, 50, 50], "properties": {"contentMode": 1}}]}})",
        nullptr, &error);
    ASSERT_TRUE(root) << error->localizedDescription();
    auto* loaded = objc_cast<UITableView>(root->subviewList()[0].get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rowHeight(), 60);
    EXPECT_FALSE(loaded->allowsSelection());
    EXPECT_TRUE(root->subviewList()[1]->isKindOfClass(NSClassFromString("UIImageView")));
    // An image view takes no touches unless told to, as in UIKit, and the layout does not turn
    // them on.
    EXPECT_FALSE(root->subviewList()[1]->isUserInteractionEnabled());
}
