/*
 * Runs a collection view with a flow layout against a small data source and checks item frames,
 * cell reuse, selection, scroll positions and drawn pixels. The fixture connects layout, view and
 * source in a window and lays them out before each test, so the first cells already exist when a
 * test body starts. One object is both data source and delegate: it colours cells by item number,
 * and on a tap it logs the path and repaints the cell.
 */
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSData.h"
#include "UICollectionView.h"
#include "UICollectionViewFlowLayout.h"
#include "UIGraphics.h"
#include "UIImage.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

using Path = std::pair<NSInteger, NSInteger>;

Path itemOf(NSObject* indexPath)
{
    auto* path = objc_cast<NSIndexPath>(indexPath);
    // The pair of -1 stands for an object that is not an index path, so a wrong argument shows up
    // in the log instead of crashing.
    return path ? Path { path->section(), path->item() } : Path { -1, -1 };
}

// 56 coloured items in one section; a selected item turns white.
class CollectionTestSource : public NSObject {
    OBJC_CLASS(CollectionTestSource, NSObject)
public:
    NSInteger count = 56;
    std::vector<Path> selected;
    int cellsMade = 0;

    NSInteger items(NSObject*, NSInteger) { return count; }
    Ref<NSObject> cell(NSObject* view, NSObject* indexPath)
    {
        auto* collection = static_cast<UICollectionView*>(view);
        Ref<UICollectionViewCell> cell = collection->dequeueReusableCellWithReuseIdentifier("bvCollectionViewCell", objc_cast<NSIndexPath>(indexPath));
        // A new cell has tag 0 and a reused one keeps the 1 set here, so cellsMade counts distinct
        // cells and not requests.
        if (cell->tag() == 0) {
            ++cellsMade;
            cell->setTag(1);
        }
        NSInteger item = itemOf(indexPath).second;
        // The hue runs from 0 to just under 1; item 14 of 56 gets 0.25. Setting it on each request
        // also clears the white a reused cell may still carry.
        cell->setBackgroundColor(UIColor::colorWithHue(static_cast<CGFloat>(item) / static_cast<CGFloat>(count), 0.8, 0.9, 1).get());
        return cell;
    }
    void didSelect(NSObject* view, NSObject* indexPath)
    {
        selected.push_back(itemOf(indexPath));
        // An item without a cell on screen gives null, so there may be nothing to repaint.
        if (auto* cell = static_cast<UICollectionView*>(view)->cellForItemAtIndexPath(objc_cast<NSIndexPath>(indexPath)))
            cell->setBackgroundColor(UIColor::whiteColor().get());
    }

    static void describe(objc::ClassBuilder<CollectionTestSource>& b)
    {
        b.method<&CollectionTestSource::items>("collectionView:numberOfItemsInSection:");
        b.method<&CollectionTestSource::cell>("collectionView:cellForItemAtIndexPath:");
        b.method<&CollectionTestSource::didSelect>("collectionView:didSelectItemAtIndexPath:");
    }
};
OBJC_IMPLEMENT_CLASS(CollectionTestSource)

Ref<NSIndexPath> item(NSInteger item, NSInteger section = 0)
{
    return NSIndexPath::indexPathForItem(item, section);
}

class UICollectionViewTest : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        layout->setItemSize(CGSizeMake(70, 70));
        collection = make<UICollectionView>(CGRectMake(0, 0, 320, 568), layout.get());
        // Must come before the layout below, which asks the source for cells, and the identifier
        // must match the one the source dequeues with.
        collection->registerClass(UICollectionViewCell::staticClass(), "bvCollectionViewCell");
        collection->setDataSource(source.get());
        collection->setDelegate(source.get());
        window->addSubview(collection.get());
        collection->layoutIfNeeded();
    }

    // Gives a window point to tap or sample. Layout frames are in content coordinates, so the
    // conversion accounts for scrolling. The index must be a valid item, as the attributes are
    // null otherwise.
    CGPoint centreOf(NSInteger index)
    {
        CGRect frame = collection->layoutAttributesForItemAtIndexPath(item(index).get())->frame();
        return collection->convertPointToView({ CGRectGetMidX(frame), CGRectGetMidY(frame) }, window.get());
    }

    Ref<UICollectionViewFlowLayout> layout = make<UICollectionViewFlowLayout>();
    Ref<CollectionTestSource> source = make<CollectionTestSource>();
    Ref<UICollectionView> collection;
};

}

TEST_F(UICollectionViewTest, FlowLayoutPlacesItemsInLines)
{
    // 320 wide, 70-point items, 10 apart at least: four to a line, spread.
    EXPECT_EQ(collection->numberOfSections(), 1);
    EXPECT_EQ(collection->numberOfItemsInSection(0), 56);
    EXPECT_EQ(collection->numberOfItemsInSection(1), 0);
    EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath(item(0).get())->frame(), CGRectMake(0, 0, 70, 70));
    // Four items take 280 of 320, and the remaining 40 is split over three gaps of 13.33. Columns
    // therefore start 83.33 apart, and the fourth at 250.
    EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath(item(3).get())->frame(), CGRectMake(250, 0, 70, 70));
    EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath(item(5).get())->frame(), CGRectMake(250.0 / 3, 80, 70, 70));
    // 56 items make 14 lines, each 70 high plus 10 of spacing, with no spacing after the last:
    // 1110.
    EXPECT_EQ(collection->contentSize(), CGSizeMake(320, 14 * 80 - 10));
    EXPECT_FALSE(collection->layoutAttributesForItemAtIndexPath(item(56).get()));
    EXPECT_FALSE(collection->layoutAttributesForItemAtIndexPath(item(0, 1).get()));
    // Through the runtime, as the agent reads it.
    Ref<NSObject> attributes = msgSend<Ref<NSObject>>(collection.get(), "layoutAttributesForItemAtIndexPath:"_sel, item(4));
    // The frame comes back boxed, so the descriptions of two boxed values are compared.
    EXPECT_EQ(attributes->valueForKey("frame")->description(), NSValue::valueWith(CGRectMake(0, 80, 70, 70))->description());

    // Insets and horizontal scrolling: columns down the view, then across.
    layout->setSectionInset(UIEdgeInsetsMake(10, 20, 10, 20));
    layout->setScrollDirection(UICollectionViewScrollDirectionHorizontal);
    collection->layoutIfNeeded();
    EXPECT_EQ(collection->layoutAttributesForItemAtIndexPath(item(0).get())->frame(), CGRectMake(20, 10, 70, 70));
    CGRect second = collection->layoutAttributesForItemAtIndexPath(item(1).get())->frame();
    EXPECT_EQ(second.origin.x, 20);
    // The first item ends at 80, so the second must start below it in the same column, with a gap.
    EXPECT_GT(second.origin.y, 80);
    EXPECT_GT(collection->contentSize().width, 320);
    EXPECT_EQ(collection->contentSize().height, 568);
}

TEST_F(UICollectionViewTest, ATapSelectsAnItemAndOnlyVisibleItemsHaveCells)
{
    NSUInteger visible = collection->indexPathsForVisibleItems()->count();
    // Line tops are 80 apart, so the eighth starts at 560 and still shows 8 of its points in a
    // height of 568.
    EXPECT_EQ(visible, 32u) << "eight lines of four";
    EXPECT_FALSE(collection->cellForItemAtIndexPath(item(50).get()));

    tap(window.get(), centreOf(6));
    EXPECT_EQ(source->selected, (std::vector<Path> { { 0, 6 } }));
    // Kept across the next tap, so that deselection is observed on the very cell that was
    // selected.
    UICollectionViewCell* cell = collection->cellForItemAtIndexPath(item(6).get());
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());
    tap(window.get(), centreOf(7));
    EXPECT_FALSE(cell->isSelected()) << "one selection at a time";
    EXPECT_EQ(collection->indexPathsForSelectedItems()->count(), 1u);

    // Scrolled to the end, the far items have cells and the first ones none.
    int made = source->cellsMade;
    ASSERT_TRUE(collection->scrollToItemAtIndexPath(item(55).get(), UICollectionViewScrollPositionBottom, false));
    EXPECT_EQ(collection->contentOffset().y, collection->contentSize().height - 568);
    EXPECT_TRUE(collection->cellForItemAtIndexPath(item(55).get()));
    EXPECT_FALSE(collection->cellForItemAtIndexPath(item(0).get()));
    // Both ends show eight lines, so the cells scrolled away can serve the new ones; the limit
    // allows one extra line of four.
    EXPECT_LE(source->cellsMade - made, 4) << "cells are reused";
}

TEST_F(UICollectionViewTest, ScrollToItemTakesOnlyValidPositions)
{
    // The rows share one view and their order matters: a refused request must leave the offset of
    // the row before it, which is why those rows still measure item 40.
    struct Case {
        NSInteger item;
        NSUInteger position;
        // One position per axis may be combined, but two on the same axis are refused, as are
        // items outside 0 to 55. A horizontal position alone is accepted and moves nothing here.
        bool accepted;
        NSInteger shownItem;
        // Distance from the view's top to the top of shownItem's line. Item 40's line starts at
        // 800, so bottom alignment scrolls to 800 + 70 - 568 = 302 and leaves 498. Item 55 would
        // need an offset of 1040, but scrolling stops at 1110 - 568 = 542, which also leaves 498.
        CGFloat topOnScreen;
    };
    // Item n's line starts at n / 4 × 80.
    for (Case c : std::initializer_list<Case> {
             { 24, UICollectionViewScrollPositionTop, true, 24, 0 },
             { 24, UICollectionViewScrollPositionCenteredVertically, true, 24, 284 - 35 },
             { 40, UICollectionViewScrollPositionBottom | UICollectionViewScrollPositionLeft, true, 40, 568 - 70 },
             { 40, UICollectionViewScrollPositionCenteredHorizontally, true, 40, 568 - 70 },
             { 0, UICollectionViewScrollPositionTop | UICollectionViewScrollPositionBottom, false, 40, 568 - 70 },
             { 0, UICollectionViewScrollPositionLeft | UICollectionViewScrollPositionRight, false, 40, 568 - 70 },
             { 0, 64, false, 40, 568 - 70 },
             { 56, UICollectionViewScrollPositionTop, false, 40, 568 - 70 },
             { -1, UICollectionViewScrollPositionTop, false, 40, 568 - 70 },
             { 55, UICollectionViewScrollPositionTop, true, 52, 568 - 70 },
         }) {
        EXPECT_EQ(collection->scrollToItemAtIndexPath(item(c.item).get(), c.position, false), c.accepted) << c.item << " " << c.position;
        // Repeats the request by selector, where a refusal must be silent; a repeat does not move
        // the view further.
        EXPECT_NO_THROW(msgSend(collection.get(), "scrollToItemAtIndexPath:atScrollPosition:animated:"_sel, item(c.item), c.position, false));
        EXPECT_EQ(CGFloat(c.shownItem / 4 * 80) - collection->contentOffset().y, c.topOnScreen) << c.item << " " << c.position;
    }
    // A refused scroll position blocks the selection too.
    EXPECT_FALSE(collection->selectItemAtIndexPath(item(3).get(), false, 3));
    EXPECT_EQ(collection->indexPathsForSelectedItems()->count(), 0u);
    EXPECT_TRUE(collection->selectItemAtIndexPath(item(3).get(), false, UICollectionViewScrollPositionTop));
    // Item 3 is in the first line, so the view returns from the end where the loop left it.
    EXPECT_EQ(collection->contentOffset().y, 0);
    EXPECT_TRUE(source->selected.empty()) << "selecting in code tells nobody";
}

TEST_F(UICollectionViewTest, ScreenshotShowsColouredCells)
{
    tap(window.get(), centreOf(5));
    Ref<UIImage> image = screenshot(window.get(), "collection");
    // Points serve directly as pixel indexes, with fractions cut off, so this relies on one pixel
    // per point.
    auto at = [&](CGPoint point) { return image->CGImage()->pixelAt(static_cast<size_t>(point.x), static_cast<size_t>(point.y)); };
    EXPECT_EQ(at(centreOf(5)), 0xffffffffu) << "the selected item was recoloured";
    // Item 0 ends at x 70 and item 1 starts at 83.33, so x 75 hits neither.
    EXPECT_EQ(at({ 75, 30 }), 0xff000000u) << "the gap between items";
    uint32_t first = at(centreOf(0)), second = at(centreOf(1));
    EXPECT_NE(first, second);
    // The mask drops the top byte, which is ff even for the black gap, so this proves that the
    // cell has some colour.
    EXPECT_NE(first & 0xffffff, 0u);
}
