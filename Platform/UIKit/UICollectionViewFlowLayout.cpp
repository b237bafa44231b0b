/*
 * Breaks each section's items into lines and caches one frame per item, then answers geometry
 * queries from that cache. A setter stores its value and invalidates the layout, which makes the
 * base class's prepareIfNeeded run prepareLayout again. That pass takes item counts and bounds
 * from the collection view and, where offered, sizes from its delegate. The two query methods read
 * only the cached frames, so the layout must be prepared before they are called.
 */
#include "UICollectionViewFlowLayout.h"

#include "ClassBuilder.h"
#include "UICollectionView.h"
#include "ProtocolSend.h"
#include "UICollectionViewDelegate.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UICollectionViewFlowLayout)

namespace {

// Turns away NaN, infinities and negative values; zero passes. One such value would spread through
// the running sums in prepareLayout into the later frames.
bool usable(CGFloat value)
{
    return std::isfinite(value) && value >= 0;
}

}

void UICollectionViewFlowLayout::setItemSize(CGSize size)
{
    // Both sides are checked before anything is stored, so a bad width or height leaves the old
    // size whole and causes no new layout pass.
    if (usable(size.width) && usable(size.height)) {
        m_itemSize = size;
        invalidateLayout();
    }
}

void UICollectionViewFlowLayout::setMinimumLineSpacing(CGFloat spacing)
{
    if (usable(spacing)) {
        m_minimumLineSpacing = spacing;
        invalidateLayout();
    }
}

void UICollectionViewFlowLayout::setMinimumInteritemSpacing(CGFloat spacing)
{
    if (usable(spacing)) {
        m_minimumInteritemSpacing = spacing;
        invalidateLayout();
    }
}

void UICollectionViewFlowLayout::setSectionInset(UIEdgeInsets inset)
{
    m_sectionInset = inset;
    invalidateLayout();
}

void UICollectionViewFlowLayout::setScrollDirection(UICollectionViewScrollDirection direction)
{
    m_scrollDirection = direction;
    invalidateLayout();
}

// Works along two axes: lines run across the view ("cross") and stack in
// the scrolling direction ("main").
void UICollectionViewFlowLayout::prepareLayout()
{
    // The old results are dropped before the view is looked up, so a layout without a collection
    // reports no items and a zero content size.
    m_frames.clear();
    m_contentSize = CGSizeZero;
    UICollectionView* view = collectionView();
    if (!view)
        return;
    bool vertical = m_scrollDirection == UICollectionViewScrollDirectionVertical;
    CGSize bounds = view->bounds().size;
    CGFloat crossExtent = vertical ? bounds.width : bounds.height;
    CGFloat crossStart = vertical ? m_sectionInset.left : m_sectionInset.top;
    CGFloat crossEnd = vertical ? m_sectionInset.right : m_sectionInset.bottom;
    // Insets wider than the view would make this negative: 100 wide with 60 on each side gives
    // -20, held at 0. Items still get placed, because a line takes its first item without a width
    // check.
    CGFloat avail = std::max<CGFloat>(crossExtent - crossStart - crossEnd, 0);
    NSObject* delegate = view->delegate();
    constexpr auto sizeForItem = &UICollectionViewDelegateFlowLayout::collectionViewLayoutSizeForItemAtIndexPath;
    // Asked once per pass rather than per item, as the answer is the same for the whole pass.
    bool variable = objc::respondsTo<sizeForItem>(delegate);
    CGFloat main = 0;
    NSInteger sections = view->numberOfSections();
    m_frames.resize(static_cast<size_t>(sections));
    for (NSInteger section = 0; section < sections; ++section) {
        NSInteger count = view->numberOfItemsInSection(section);
        auto& frames = m_frames[static_cast<size_t>(section)];
        frames.resize(static_cast<size_t>(count));
        // The leading inset here and the trailing one after the loop are added for a section
        // without items too, so an empty section still takes up its insets.
        main += vertical ? m_sectionInset.top : m_sectionInset.left;
        // Sizes as (cross, main).
        std::vector<CGSize> sizes(static_cast<size_t>(count));
        for (NSInteger item = 0; item < count; ++item) {
            CGSize size = m_itemSize;
            if (variable) {
                CGSize asked = objc::send<sizeForItem>(delegate, view, this, NSIndexPath::indexPathForItem(item, section));
                // An unusable answer affects only this item, which falls back to the layout's own
                // item size.
                if (usable(asked.width) && usable(asked.height))
                    size = asked;
            }
            // From here on width means the cross side and height the main side. When scrolling
            // horizontally, a 50 by 80 item is held as (80, 50) and turned back when its frame is
            // made.
            sizes[static_cast<size_t>(item)] = vertical ? size : CGSizeMake(size.height, size.width);
        }
        // Kept outside the line loop so that the last line inherits the gap of the latest spread
        // line above it and its items stay in the same columns. A section with a single line keeps
        // the minimum.
        CGFloat spacing = m_minimumInteritemSpacing;
        NSInteger first = 0;
        while (first < count) {
            // The first item is accepted whatever its width, so the loop moves on even when an
            // item is wider than the line.
            NSInteger end = first + 1;
            CGFloat used = sizes[static_cast<size_t>(first)].width;
            // With 320 available, items 50 wide and a gap of 10, five items use 290 and a sixth
            // would need 350, so the line ends after five.
            while (end < count && used + m_minimumInteritemSpacing + sizes[static_cast<size_t>(end)].width <= avail) {
                used += m_minimumInteritemSpacing + sizes[static_cast<size_t>(end)].width;
                ++end;
            }
            NSInteger inLine = end - first;
            bool last = end == count;
            CGFloat offset = 0;
            // Continuing that example, the five widths sum to 250 and the remaining 70 is split
            // over four gaps of 17.5, so the line ends exactly at 320.
            if (!last && inLine > 1) {
                CGFloat widths = used - m_minimumInteritemSpacing * static_cast<CGFloat>(inLine - 1);
                spacing = (avail - widths) / static_cast<CGFloat>(inLine - 1);
            } else if (inLine == 1 && !last) {
                // A lone item on a line before the last is centred: one 200 wide in 320 starts 60
                // in. The spacing is left alone, as there is no gap to compute.
                offset = (avail - used) / 2;
            }
            CGFloat lineMain = 0;
            for (NSInteger item = first; item < end; ++item)
                lineMain = std::max(lineMain, sizes[static_cast<size_t>(item)].height);
            CGFloat cross = crossStart + offset;
            for (NSInteger item = first; item < end; ++item) {
                CGSize size = sizes[static_cast<size_t>(item)];
                // Items shorter than their line are centred in its thickness: a height of 30 in a
                // line of 50 starts 10 further along.
                CGFloat itemMain = main + (lineMain - size.height) / 2;
                frames[static_cast<size_t>(item)] = vertical ? CGRectMake(cross, itemMain, size.width, size.height) : CGRectMake(itemMain, cross, size.height, size.width);
                cross += size.width + spacing;
            }
            // Line spacing goes only between lines of a section; after the last line the trailing
            // inset follows directly.
            main += lineMain + (last ? 0 : m_minimumLineSpacing);
            first = end;
        }
        main += vertical ? m_sectionInset.bottom : m_sectionInset.right;
    }
    // Crosswise the content is exactly as large as the view's bounds, so only the main direction
    // grows with the items.
    m_contentSize = vertical ? CGSizeMake(bounds.width, main) : CGSizeMake(main, bounds.height);
}

Ref<NSArray> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(CGRect rect) const
{
    std::vector<Ref<NSObject>> found;
    for (size_t section = 0; section < m_frames.size(); ++section) {
        for (size_t item = 0; item < m_frames[section].size(); ++item) {
            CGRect frame = m_frames[section][item];
            // The second test drops frames that merely share an edge with the rectangle or have no
            // area, since nothing of them would show.
            if (!CGRectIntersectsRect(frame, rect) || CGRectIsEmpty(CGRectIntersection(frame, rect)))
                continue;
            auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
                NSIndexPath::indexPathForItem(static_cast<NSInteger>(item), static_cast<NSInteger>(section)).get());
            attributes->setFrame(frame);
            found.emplace_back(std::move(attributes));
        }
    }
    return make<NSArray>(std::move(found));
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath* indexPath) const
{
    // The length check comes first because a path needs both a section and an item before they can
    // be read. Null, short and out-of-range paths all give a null result.
    if (!indexPath || indexPath->length() < 2)
        return nullptr;
    NSInteger section = indexPath->section(), item = indexPath->item();
    if (section < 0 || section >= static_cast<NSInteger>(m_frames.size()) || item < 0 || item >= static_cast<NSInteger>(m_frames[static_cast<size_t>(section)].size()))
        return nullptr;
    auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(NSIndexPath::indexPathForItem(item, section).get());
    attributes->setFrame(m_frames[static_cast<size_t>(section)][static_cast<size_t>(item)]);
    return attributes;
}

void UICollectionViewFlowLayout::describe(objc::ClassBuilder<UICollectionViewFlowLayout>& b)
{
    b.property<&UICollectionViewFlowLayout::itemSize, &UICollectionViewFlowLayout::setItemSize>("itemSize");
    b.property<&UICollectionViewFlowLayout::minimumLineSpacing, &UICollectionViewFlowLayout::setMinimumLineSpacing>("minimumLineSpacing");
    b.property<&UICollectionViewFlowLayout::minimumInteritemSpacing, &UICollectionViewFlowLayout::setMinimumInteritemSpacing>("minimumInteritemSpacing");
    b.property<&UICollectionViewFlowLayout::sectionInset, &UICollectionViewFlowLayout::setSectionInset>("sectionInset");
    b.property<&UICollectionViewFlowLayout::scrollDirection, &UICollectionViewFlowLayout::setScrollDirection>("scrollDirection");
}
