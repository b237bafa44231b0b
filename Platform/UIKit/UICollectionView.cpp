/*
 * Keeps cells only for the items whose layout frames meet the visible bounds, and hands the rest
 * to a reuse queue. Item counts are pulled from the data source into m_counts, the layout turns
 * them into frames, and tile() compares those frames with m_visibleCells to recycle, move or
 * create cells. Layout passes, offset changes, reloads and queries on stale data all end up in
 * tile(), which m_tiling keeps from nesting. Selection is stored by (section, item) key in
 * m_selected, apart from the cells, so it outlasts recycling. Some public calls check their
 * arguments, then go through a runtime message to the Impl methods that describe() binds.
 */
#include "UICollectionView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UICollectionViewFlowLayout.h"
#include "ProtocolSend.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UICollectionView)
OBJC_IMPLEMENT_PROTOCOL("UICollectionViewDataSource")
OBJC_IMPLEMENT_PROTOCOL("UICollectionViewDelegate", "UIScrollViewDelegate")
OBJC_IMPLEMENT_PROTOCOL("UICollectionViewDelegateFlowLayout", "UICollectionViewDelegate")

namespace {
using CollectionSource = UICollectionViewDataSource;
using CollectionDelegate = UICollectionViewDelegate;
}

// A null layout is replaced by a flow layout, so m_layout is set from the start and later code
// uses it without a test. m_needsReload starts true, so the data source is first asked when a
// count, a cell or a layout pass needs it.
UICollectionView::UICollectionView(CGRect frame, UICollectionViewLayout* layout)
    : UIScrollView(frame)
    , m_layout(layout ? Ref<UICollectionViewLayout>(layout) : Ref<UICollectionViewLayout>(make<UICollectionViewFlowLayout>()))
{
    m_layout->setCollectionView(this);
    setBackgroundColor(UIColor::blackColor().get());
}

UICollectionView::~UICollectionView()
{
    // The layout may be held elsewhere and outlive this view, so its back pointer has to be
    // cleared. The comparison leaves it alone when the layout has since been attached to another
    // view.
    if (m_layout && m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
}

void UICollectionView::setCollectionViewLayout(UICollectionViewLayout* layout)
{
    setCollectionViewLayout(layout, false);
}

void UICollectionView::setCollectionViewLayout(UICollectionViewLayout* layout, bool)
{
    // Null is ignored rather than treated as a reset, which keeps m_layout non-null. Setting the
    // current layout again does nothing, not even a new tile.
    if (!layout || layout == m_layout.get())
        return;
    KeepAlive keep(this);
    if (m_layout->collectionView() == this)
        m_layout->setCollectionView(nullptr);
    m_layout = layout;
    m_layout->setCollectionView(this);
    // Cells placed by the old layout are all given up, so tile() asks the data source for every
    // visible item again. Counts and selection are kept.
    recycleAllCells();
    prepareLayout();
    tile();
}

void UICollectionView::setDataSource(NSObject* dataSource)
{
    // Goes through the selector so that an override of it is honoured; describe() binds the
    // selector to setDataSourceImpl.
    msgSend(this, "setDataSource:"_sel, dataSource);
}

void UICollectionView::setDataSourceImpl(NSObject* dataSource)
{
    m_dataSource = dataSource;
    // Only marks the counts as stale. The new source is questioned later, by the next layout pass
    // or by the first query that needs the data.
    m_needsReload = true;
    setNeedsLayout();
}

void UICollectionView::setDelegateImpl(NSObject* delegate)
{
    UIScrollView::setDelegateImpl(delegate);
    // A flow layout can take its item sizes from the delegate, so metrics prepared with the
    // previous one no longer hold.
    m_layout->invalidateLayout();
}

void UICollectionView::registerClass(Class* cellClass, const std::string& identifier)
{
    m_reusableCells.registerClass(cellClass, identifier);
}

Ref<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath*)
{
    // The index path plays no part in the choice of cell; only the identifier does.
    return m_reusableCells.dequeueOrMake(identifier, UICollectionViewCell::staticClass());
}

// Data.

void UICollectionView::reloadData()
{
    KeepAlive keep(this);
    // Cells go back to the queue before the new counts are read, and selection and touch are
    // dropped because their keys may name different items afterwards. loadData() clears
    // m_needsReload, so the tile() at the end does not load a second time.
    recycleAllCells();
    m_selected.clear();
    m_touched.reset();
    loadData();
    tile();
}

void UICollectionView::ensureData()
{
    if (m_needsReload)
        loadData();
}

void UICollectionView::loadData()
{
    // Cleared before the data source is called: a source that asks this view for its counts from
    // inside the callbacks would otherwise re-enter loadData() through ensureData().
    m_needsReload = false;
    Ref<NSObject> dataSource = m_dataSource.lock();
    NSInteger sections = 0;
    // One section is the fallback when the source gives no answer, while having no source at all
    // leaves zero sections. Negative answers are raised to 0, so -3 sections gives an empty view.
    if (dataSource)
        sections = std::max<NSInteger>(objc::sendOr<&CollectionSource::numberOfSectionsInCollectionView>(1, dataSource, this), 0);
    // Sized and zeroed before the item counts are asked for, so a query made during the loop sees
    // 0 for a section not yet counted instead of an old number.
    m_counts.assign(static_cast<size_t>(sections), 0);
    for (NSInteger section = 0; section < sections; ++section)
        m_counts[static_cast<size_t>(section)] = std::max<NSInteger>(objc::sendOr<&CollectionSource::collectionViewNumberOfItemsInSection>(0, dataSource, this, section), 0);
    m_layout->invalidateLayout();
    prepareLayout();
}

void UICollectionView::prepareLayout()
{
    // The layout has to be prepared before its content size is read, and that size sets how far
    // the view can scroll.
    m_layout->prepareIfNeeded();
    setContentSize(m_layout->collectionViewContentSize());
}

NSInteger UICollectionView::numberOfSections()
{
    ensureData();
    return static_cast<NSInteger>(m_counts.size());
}

NSInteger UICollectionView::numberOfItemsInSection(NSInteger section)
{
    ensureData();
    if (section < 0 || section >= static_cast<NSInteger>(m_counts.size()))
        return 0;
    return m_counts[static_cast<size_t>(section)];
}

bool UICollectionView::validKey(Key key)
{
    // May call the data source when the counts are stale. The section is tested before it is used
    // as an index into m_counts.
    ensureData();
    return key.first >= 0 && key.first < static_cast<NSInteger>(m_counts.size()) && key.second >= 0 && key.second < m_counts[static_cast<size_t>(key.first)];
}

bool UICollectionView::hasItemAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    return key && validKey(*key);
}

Ref<NSIndexPath> UICollectionView::pathFor(Key key)
{
    // A key is (section, item) but the factory takes the item first: key (1, 3) becomes item 3 of
    // section 1.
    return NSIndexPath::indexPathForItem(key.second, key.first);
}

std::optional<UICollectionView::Key> UICollectionView::keyFor(const NSIndexPath* indexPath)
{
    // A path needs both a section and an item; null or shorter paths have no key. Ranges are not
    // checked here, that is left to validKey().
    if (!indexPath || indexPath->length() < 2)
        return std::nullopt;
    return Key { indexPath->section(), indexPath->item() };
}

Ref<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    if (!key || !validKey(*key))
        return nullptr;
    // validKey() has already refreshed the counts, so the layout is prepared against current data.
    // The path passed on is rebuilt from the key and thus has exactly the two indexes.
    prepareLayout();
    return m_layout->layoutAttributesForItemAtIndexPath(pathFor(*key).get());
}

// Cells.

UICollectionViewCell* UICollectionView::cellForItemAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    if (!key)
        return nullptr;
    // Brings the cells up to date before looking one up. When called from a callback inside
    // tile(), the nested tile() returns at once and the lookup sees just the cells placed so far.
    // The returned pointer is borrowed from m_visibleCells.
    if (m_needsReload || m_layout->needsPrepare())
        tile();
    auto it = m_visibleCells.find(*key);
    return it == m_visibleCells.end() ? nullptr : it->second.get();
}

Ref<NSArray> UICollectionView::visibleCells()
{
    if (m_needsReload || m_layout->needsPrepare())
        tile();
    // The map is ordered by key, so cells come out by section and then by item, whatever order
    // they were created in. indexPathsForVisibleItems() uses the same order, so the two arrays
    // match index by index if nothing changes between the calls.
    std::vector<Ref<NSObject>> cells;
    for (auto& [key, cell] : m_visibleCells)
        cells.emplace_back(cell);
    return make<NSArray>(std::move(cells));
}

Ref<NSArray> UICollectionView::indexPathsForVisibleItems()
{
    if (m_needsReload || m_layout->needsPrepare())
        tile();
    std::vector<Ref<NSObject>> paths;
    for (auto& [key, cell] : m_visibleCells)
        paths.emplace_back(pathFor(key));
    return make<NSArray>(std::move(paths));
}

Ref<NSIndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell* cell) const
{
    // A linear search by identity. A recycled cell has left the map and gets no path, even if the
    // caller still holds it.
    for (auto& [key, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return pathFor(key);
    }
    return nullptr;
}

Ref<NSIndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point)
{
    ensureData();
    prepareLayout();
    // The 1 by 1 rectangle is only a coarse query and can catch neighbours, so each frame is
    // tested against the point itself. For an item starting at x = 10 and a point at x = 9.5, the
    // rectangle reaches 10.5 and meets the item, but the item does not contain the point and is
    // passed over.
    Ref<NSArray> found = m_layout->layoutAttributesForElementsInRect(CGRectMake(point.x, point.y, 1, 1));
    for (NSUInteger index = 0; index < found->count(); ++index) {
        auto* attributes = objc_cast<UICollectionViewLayoutAttributes>(found->objectAtIndex(index));
        if (attributes && CGRectContainsPoint(attributes->frame(), point))
            return Ref<NSIndexPath>(attributes->indexPath());
    }
    return nullptr;
}

void UICollectionView::recycleAllCells()
{
    // The cells are moved to a local map first, so m_visibleCells is already empty while they are
    // queued. The clear() is needed because a moved-from map is not guaranteed to be empty.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [key, cell] : cells)
        m_reusableCells.enqueue(cell);
}

// Makes m_visibleCells match what the layout puts inside the bounds. It first collects the wanted
// frames, then recycles cells no longer wanted, then moves or creates the others. Both the data
// source and the delegate run inside it and may call back into this view, so a nested call returns
// immediately.
void UICollectionView::tile()
{
    if (m_tiling)
        return;
    KeepAlive keep(this);
    m_tiling = true;
    if (m_needsReload) {
        recycleAllCells();
        loadData();
    }
    prepareLayout();
    std::map<Key, CGRect> wanted;
    CGRect visible = bounds();
    // With an empty bounds nothing is wanted, so every existing cell is recycled below.
    if (visible.size.width > 0 && visible.size.height > 0) {
        Ref<NSArray> found = m_layout->layoutAttributesForElementsInRect(visible);
        for (NSUInteger index = 0; index < found->count(); ++index) {
            auto* attributes = objc_cast<UICollectionViewLayoutAttributes>(found->objectAtIndex(index));
            auto key = attributes ? keyFor(attributes->indexPath()) : std::nullopt;
            // Attributes from the layout are checked against the counts, so the data source is not
            // asked for an item it did not announce. Hidden items get no cell.
            if (key && validKey(*key) && !attributes->isHidden())
                wanted[*key] = attributes->frame();
        }
    }
    // Recycling comes before creation so that a cell scrolled off one edge can be dequeued for an
    // item entering at the other. The cell is queued before the erase drops the map's reference,
    // and erase() supplies the next valid iterator.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (wanted.count(it->first)) {
            ++it;
        } else {
            m_reusableCells.enqueue(it->second);
            it = m_visibleCells.erase(it);
        }
    }
    // Strong references for the whole loop: a callback may replace the data source or delegate
    // while it is still being used here.
    Ref<NSObject> dataSource = m_dataSource.lock();
    Ref<NSObject> delegate(this->delegate());
    for (auto& [key, frame] : wanted) {
        if (auto it = m_visibleCells.find(key); it != m_visibleCells.end()) {
            // A cell that stays on screen is only moved; the data source is not asked for it
            // again.
            it->second->setFrame(frame);
            continue;
        }
        Ref<NSIndexPath> path = pathFor(key);
        Ref<NSObject> answer = objc::sendOr<&CollectionSource::collectionViewCellForItemAtIndexPath>(nullptr, dataSource, this, path);
        Ref<UICollectionViewCell> cell(objc_cast<UICollectionViewCell>(answer.get()));
        // A data source that answers no cell gets an empty item, not a crash.
        if (!cell)
            cell = make<UICollectionViewCell>();
        cell->setFrame(frame);
        // A reused cell carries no memory of its new item, so its selected state is restored from
        // m_selected. The setter is skipped when the state already agrees.
        bool selected = m_selected.count(key) > 0;
        if (cell->isSelected() != selected)
            cell->setSelected(selected);
        objc::send<&CollectionDelegate::collectionViewWillDisplayCell>(delegate, this, cell, path);
        // Index 0 puts the cell behind the subviews already present. Its own layout is then run at
        // once, so its content has the right frames without waiting for another pass.
        insertSubviewAtIndex(cell.get(), 0);
        cell->layoutIfNeeded();
        // Recorded last, so until then cellForItemAtIndexPath() finds no cell for this item, even
        // from the will-display callback. The move is fine here because the cell is not used
        // afterwards.
        m_visibleCells.emplace(key, std::move(cell));
        // A callback has set a new data source, so the remaining keys belong to old counts.
        // setDataSourceImpl() has requested a layout pass, and the tile() in it reloads.
        if (m_needsReload)
            break;
    }
    m_tiling = false;
}

// Each pass prepares the layout afresh, and visible cells then take their new frames in tile().
void UICollectionView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // The layout depends on the bounds' size.
    m_layout->invalidateLayout();
    tile();
}

// Scrolling tiles with the layout as already prepared, which is cheaper than a layout pass. If the
// offset changes while tile() sets the content size, m_tiling stops the nested call.
void UICollectionView::contentOffsetDidChange()
{
    tile();
}

// Scrolling and selection.

bool UICollectionView::isValidScrollPosition(NSUInteger position)
{
    NSUInteger vertical = position & (UICollectionViewScrollPositionTop | UICollectionViewScrollPositionCenteredVertically | UICollectionViewScrollPositionBottom);
    NSUInteger horizontal = position & (UICollectionViewScrollPositionLeft | UICollectionViewScrollPositionCenteredHorizontally | UICollectionViewScrollPositionRight);
    // Clearing the lowest set bit leaves zero when at most one bit was set. Top with Bottom is 1 |
    // 4 = 5, and 5 & 4 = 4, so it is refused; Top with Left gives 1 and 8 on separate axes and
    // passes. None passes too, while a bit outside the six flags fails the mask comparison.
    auto single = [](NSUInteger bits) { return (bits & (bits - 1)) == 0; };
    return (vertical | horizontal) == position && single(vertical) && single(horizontal);
}

bool UICollectionView::scrollToItemAtIndexPath(const NSIndexPath* indexPath, NSUInteger position, bool animated)
{
    if (!hasItemAtIndexPath(indexPath) || !isValidScrollPosition(position))
        return false;
    // The arguments are checked before the message is sent, so true means the request was
    // accepted, not that the offset moved.
    msgSend(this, "scrollToItemAtIndexPath:atScrollPosition:animated:"_sel, pathFor(*keyFor(indexPath)), position, animated);
    return true;
}

void UICollectionView::scrollToItemImpl(NSIndexPath* indexPath, NSUInteger position, bool animated)
{
    // Checked again because the selector can be sent directly, without passing through
    // scrollToItemAtIndexPath().
    Ref<UICollectionViewLayoutAttributes> attributes = hasItemAtIndexPath(indexPath) && isValidScrollPosition(position) ? layoutAttributesForItemAtIndexPath(indexPath) : nullptr;
    if (!attributes)
        return;
    CGRect frame = attributes->frame();
    CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    // No flag on an axis: the least move that shows the item on it.
    auto axis = [](CGFloat current, CGFloat visible, CGFloat start, CGFloat length, NSUInteger flags, NSUInteger low, NSUInteger mid, NSUInteger high) {
        if (flags & low)
            return start;
        if (flags & mid)
            return start + length / 2 - visible / 2;
        if (flags & high)
            return start + length - visible;
        if (start < current)
            return start;
        if (start + length > current + visible)
            return start + length - visible;
        return current;
    };
    offset.x = axis(offset.x, size.width, frame.origin.x, frame.size.width, position, UICollectionViewScrollPositionLeft, UICollectionViewScrollPositionCenteredHorizontally,
        UICollectionViewScrollPositionRight);
    offset.y = axis(offset.y, size.height, frame.origin.y, frame.size.height, position, UICollectionViewScrollPositionTop, UICollectionViewScrollPositionCenteredVertically,
        UICollectionViewScrollPositionBottom);
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // An item near the edge of the content cannot always reach the requested position: a target of
    // 150 with a maximum of 120 stops at 120.
    offset = { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
    setContentOffset(offset, animated);
}

Ref<NSArray> UICollectionView::indexPathsForSelectedItems() const
{
    std::vector<Ref<NSObject>> paths;
    for (auto& key : m_selected)
        paths.emplace_back(pathFor(key));
    return make<NSArray>(std::move(paths));
}

// m_selected is the record and the cell only shows it. An item off screen has no cell to update
// and gets its state when tile() creates one. The delegate is not told here; selectTapped() does
// that for taps.
void UICollectionView::setCellSelected(Key key, bool selected)
{
    if (selected)
        m_selected.insert(key);
    else
        m_selected.erase(key);
    if (auto it = m_visibleCells.find(key); it != m_visibleCells.end())
        it->second->setSelected(selected);
}

bool UICollectionView::selectItemAtIndexPath(const NSIndexPath* indexPath, bool animated, NSUInteger position)
{
    // A null path is accepted and means that the selection should be cleared; a path that is given
    // must name an existing item.
    if ((indexPath && !hasItemAtIndexPath(indexPath)) || !isValidScrollPosition(position))
        return false;
    msgSend(this, "selectItemAtIndexPath:animated:scrollPosition:"_sel, Ref<NSIndexPath>(const_cast<NSIndexPath*>(indexPath)), animated, position);
    return true;
}

void UICollectionView::selectItemImpl(NSIndexPath* indexPath, bool animated, NSUInteger position)
{
    if (!isValidScrollPosition(position))
        return;
    auto key = keyFor(indexPath);
    if (key && !validKey(*key))
        return;
    if (!m_allowsMultipleSelection || !key) {
        // Iterates over a copy because setCellSelected() erases from m_selected, which would
        // invalidate the iterator. Without a key the comparison is true for every entry, so all
        // are deselected, even in multiple selection.
        for (auto old : std::set<Key>(m_selected)) {
            if (old != key)
                setCellSelected(old, false);
        }
    }
    if (!key)
        return;
    setCellSelected(*key, true);
    if (position != UICollectionViewScrollPositionNone)
        scrollToItemImpl(indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const NSIndexPath* indexPath, bool)
{
    // No range check is needed: a path that is not in the selection changes nothing.
    if (auto key = keyFor(indexPath); key && m_selected.count(*key))
        setCellSelected(*key, false);
}

void UICollectionView::touchesBeganImpl(NSArray* touches, UIEvent*)
{
    KeepAlive keep(this);
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    UICollectionViewCell* cell = nullptr;
    // Walks up from the touched view to a cell that is a direct child of this view. The superview
    // test passes over cells of a collection view nested inside one of ours.
    for (UIView* view = touch ? touch->view() : nullptr; view && view != this && !cell; view = view->superview()) {
        if (auto* candidate = objc_cast<UICollectionViewCell>(view); candidate && candidate->superview() == this)
            cell = candidate;
    }
    Ref<NSIndexPath> path = cell ? indexPathForCell(cell) : nullptr;
    if (!path || !m_allowsSelection)
        return;
    // A refusal leaves m_touched unset, so the end of the touch selects nothing either. The same
    // holds when selection is not allowed.
    if (!objc::sendOr<&CollectionDelegate::collectionViewShouldHighlightItemAtIndexPath>(true, delegate(), this, path))
        return;
    m_touched = keyFor(path.get());
    cell->setHighlighted(true);
    objc::send<&CollectionDelegate::collectionViewDidHighlightItemAtIndexPath>(delegate(), this, path);
}

void UICollectionView::unhighlightTouched()
{
    // The key is taken and cleared before any callback, so a nested call finds nothing and the
    // delegate is told once per highlight. It is told even if the cell has scrolled away
    // meanwhile.
    auto touched = m_touched;
    m_touched.reset();
    if (!touched)
        return;
    if (auto it = m_visibleCells.find(*touched); it != m_visibleCells.end())
        it->second->setHighlighted(false);
    objc::send<&CollectionDelegate::collectionViewDidUnhighlightItemAtIndexPath>(delegate(), this, pathFor(*touched));
}

void UICollectionView::touchesEndedImpl(NSArray*, UIEvent*)
{
    KeepAlive keep(this);
    // Copied first because unhighlightTouched() resets it. The key is then validated, since the
    // counts may have changed since the touch began or during the unhighlight callback.
    auto touched = m_touched;
    unhighlightTouched();
    if (touched && validKey(*touched))
        selectTapped(*touched);
}

void UICollectionView::touchesCancelledImpl(NSArray*, UIEvent*)
{
    // The highlight ends as for a normal touch, but nothing is selected.
    unhighlightTouched();
}

// A tap on a selected item of a multiple selection deselects it; otherwise
// the item is selected, when the delegate agrees, and the delegate told.
void UICollectionView::selectTapped(Key key)
{
    // The same delegate is held and used for the whole tap, even if one of its callbacks replaces
    // it.
    Ref<NSObject> delegate(this->delegate());
    Ref<NSIndexPath> path = pathFor(key);
    if (m_allowsMultipleSelection && m_selected.count(key)) {
        if (!objc::sendOr<&CollectionDelegate::collectionViewShouldDeselectItemAtIndexPath>(true, delegate, this, path))
            return;
        setCellSelected(key, false);
        objc::send<&CollectionDelegate::collectionViewDidDeselectItemAtIndexPath>(delegate, this, path);
        return;
    }
    if (!objc::sendOr<&CollectionDelegate::collectionViewShouldSelectItemAtIndexPath>(true, delegate, this, path))
        return;
    if (!m_allowsMultipleSelection) {
        // In single selection the old items are deselected, and the delegate told, before the new
        // one is selected. Tapping the item already selected skips it here, so it gets a new
        // select notice without a deselect.
        for (auto old : std::set<Key>(m_selected)) {
            if (old == key)
                continue;
            setCellSelected(old, false);
            objc::send<&CollectionDelegate::collectionViewDidDeselectItemAtIndexPath>(delegate, this, pathFor(old));
        }
    }
    setCellSelected(key, true);
    objc::send<&CollectionDelegate::collectionViewDidSelectItemAtIndexPath>(delegate, this, path);
}

namespace {

// Adapters from runtime calls to C++ methods: object arguments arrive as NSObject and are narrowed
// by objc_cast. This one and the next call the Impl methods, because the public versions would
// send the same selector again and recurse.
void scrollToItemOf(NSObject* self, SEL, NSObject* path, unsigned long position, bool animated)
{
    static_cast<UICollectionView*>(self)->scrollToItemImpl(objc_cast<NSIndexPath>(path), position, animated);
}
void selectItemOf(NSObject* self, SEL, NSObject* path, bool animated, unsigned long position)
{
    static_cast<UICollectionView*>(self)->selectItemImpl(objc_cast<NSIndexPath>(path), animated, position);
}
void deselectItemOf(NSObject* self, SEL, NSObject* path, bool animated)
{
    // Calls the public method directly, which is possible because it sends no message of its own.
    static_cast<UICollectionView*>(self)->deselectItemAtIndexPath(objc_cast<NSIndexPath>(path), animated);
}
Ref<NSObject> cellForItemOf(NSObject* self, SEL, NSObject* path)
{
    return Ref<NSObject>(static_cast<UICollectionView*>(self)->cellForItemAtIndexPath(objc_cast<NSIndexPath>(path)));
}
Ref<NSObject> attributesOf(NSObject* self, SEL, NSObject* path)
{
    return static_cast<UICollectionView*>(self)->layoutAttributesForItemAtIndexPath(objc_cast<NSIndexPath>(path));
}
long numberOfItemsOf(NSObject* self, SEL, long section)
{
    return static_cast<UICollectionView*>(self)->numberOfItemsInSection(section);
}
void registerClassOf(NSObject* self, SEL, Class* cls, NSObject* identifier)
{
    // An identifier that is not an NSString is passed on as an empty string.
    auto* text = objc_cast<NSString>(identifier);
    static_cast<UICollectionView*>(self)->registerClass(cls, text ? text->UTF8String() : std::string());
}
Ref<NSObject> dequeueOf(NSObject* self, SEL, NSObject* identifier, NSObject* path)
{
    auto* text = objc_cast<NSString>(identifier);
    return static_cast<UICollectionView*>(self)->dequeueReusableCellWithReuseIdentifier(text ? text->UTF8String() : std::string(), objc_cast<NSIndexPath>(path));
}
Ref<NSObject> indexPathForCellOf(NSObject* self, SEL, NSObject* cell)
{
    return static_cast<UICollectionView*>(self)->indexPathForCell(objc_cast<UICollectionViewCell>(cell));
}
void setLayoutOf(NSObject* self, SEL, NSObject* layout)
{
    static_cast<UICollectionView*>(self)->setCollectionViewLayout(objc_cast<UICollectionViewLayout>(layout));
}
void setLayoutAnimatedOf(NSObject* self, SEL, NSObject* layout, bool animated)
{
    static_cast<UICollectionView*>(self)->setCollectionViewLayout(objc_cast<UICollectionViewLayout>(layout), animated);
}

}

// Binds selectors to code. Methods whose signature already fits are bound directly; those needing
// argument conversion go through the adapters above.
void UICollectionView::describe(objc::ClassBuilder<UICollectionView>& b)
{
    b.property<&UICollectionView::dataSource, &UICollectionView::setDataSourceImpl>("dataSource", { .weak = true });
    b.method<&UICollectionView::setDelegateImpl>("setDelegate:");
    b.getter<&UICollectionView::collectionViewLayout>("collectionViewLayout");
    // setCollectionViewLayout is overloaded, so its bare address would be ambiguous as a template
    // argument; each adapter picks one overload.
    b.method("setCollectionViewLayout:", objc::imp(&setLayoutOf));
    b.method("setCollectionViewLayout:animated:", objc::imp(&setLayoutAnimatedOf));
    b.property<&UICollectionView::allowsSelection, &UICollectionView::setAllowsSelection>("allowsSelection");
    b.property<&UICollectionView::allowsMultipleSelection, &UICollectionView::setAllowsMultipleSelection>("allowsMultipleSelection");
    b.getter<&UICollectionView::numberOfSections>("numberOfSections");
    b.getter<&UICollectionView::indexPathsForVisibleItems>("indexPathsForVisibleItems");
    b.getter<&UICollectionView::indexPathsForSelectedItems>("indexPathsForSelectedItems");
    b.getter<&UICollectionView::visibleCells>("visibleCells");
    b.method<&UICollectionView::reloadData>("reloadData");
    b.method("numberOfItemsInSection:", objc::imp(&numberOfItemsOf));
    b.method("cellForItemAtIndexPath:", objc::imp(&cellForItemOf));
    b.method("layoutAttributesForItemAtIndexPath:", objc::imp(&attributesOf));
    b.method("indexPathForCell:", objc::imp(&indexPathForCellOf));
    b.method("registerClass:forCellWithReuseIdentifier:", objc::imp(&registerClassOf));
    b.method("dequeueReusableCellWithReuseIdentifier:forIndexPath:", objc::imp(&dequeueOf));
    b.method("scrollToItemAtIndexPath:atScrollPosition:animated:", objc::imp(&scrollToItemOf));
    b.method("selectItemAtIndexPath:animated:scrollPosition:", objc::imp(&selectItemOf));
    b.method("deselectItemAtIndexPath:animated:", objc::imp(&deselectItemOf));
}
