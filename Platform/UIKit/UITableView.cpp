/*
 * Shows sections of rows as cells, keeping cells only for the rows on screen. loadData reads
 * counts and heights from the data source and delegate into m_geometry; tile compares the visible
 * range with m_visibleCells, recycles cells that left and asks for those that came in. Many
 * setters just mark m_needsReload, and the next query or layout reads the data again. Visible
 * cells, selection and the touched row are keyed by section and row, not by cell, so code that
 * changes rows has to shift the selection before structureChanged reads the new counts.
 */
#include "UITableView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "ProtocolSend.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UITableViewHeaderFooterView.h"
#include "UITouch.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UITableView)
OBJC_IMPLEMENT_PROTOCOL("UITableViewDataSource")
OBJC_IMPLEMENT_PROTOCOL("UITableViewDelegate", "UIScrollViewDelegate")

namespace {

// In a grouped table a titled header is 55 high whatever sectionHeaderHeight says; without a title
// that property applies, starting at 35. Footers work the same way with 40 and 10.
constexpr CGFloat groupedHeaderWithTitle = 55;
constexpr CGFloat groupedHeaderWithoutTitle = 35;
constexpr CGFloat groupedFooterWithTitle = 40;
constexpr CGFloat groupedFooterWithoutTitle = 10;

using Source = UITableViewDataSource;
using Delegate = UITableViewDelegate;

}

UITableView::UITableView(CGRect frame, UITableViewStyle style)
    : UIScrollView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == UITableViewStyleGrouped ? groupedHeaderWithoutTitle : 22)
    , m_sectionFooterHeight(style == UITableViewStyleGrouped ? groupedFooterWithoutTitle : 22)
{
    setAlwaysBounceVertical(true);
    setBackgroundColor((style == UITableViewStyleGrouped ? UIColor::groupTableViewBackgroundColor() : UIColor::whiteColor()).get());
}

UITableView::~UITableView() = default;

void UITableView::setStyle(UITableViewStyle style)
{
    m_style = style;
    setBackgroundColor((style == UITableViewStyleGrouped ? UIColor::groupTableViewBackgroundColor() : UIColor::whiteColor()).get());
    // A full reload, so setting the style, even to the same value, also clears the selection.
    reloadData();
}

void UITableView::setDataSource(NSObject* dataSource)
{
    // Sent by selector, so a setter overridden in the runtime is used; the registered one is
    // setDataSourceImpl.
    msgSend(this, "setDataSource:"_sel, dataSource);
}

void UITableView::setDataSourceImpl(NSObject* dataSource)
{
    m_dataSource = dataSource;
    // Nothing is asked of the new source here. The questions wait for the next layout or the first
    // query that needs the counts.
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setDelegateImpl(NSObject* delegate)
{
    UIScrollView::setDelegateImpl(delegate);
    // The delegate supplies heights and header views, so the stored geometry is stale once it
    // changes.
    m_needsReload = true;
    setNeedsLayout();
}

// Shared by the three height setters. Zero is accepted; negative, infinite and not-a-number values
// are ignored, as one of them would spoil the position of everything below it.
void UITableView::setHeight(CGFloat& field, CGFloat height)
{
    if (!std::isfinite(height) || height < 0)
        return;
    field = height;
    m_needsReload = true;
    setNeedsLayout();
}

void UITableView::setRowHeight(CGFloat height) { setHeight(m_rowHeight, height); }
void UITableView::setSectionHeaderHeight(CGFloat height) { setHeight(m_sectionHeaderHeight, height); }
void UITableView::setSectionFooterHeight(CGFloat height) { setHeight(m_sectionFooterHeight, height); }

void UITableView::setTableHeaderView(UIView* view)
{
    // The old view goes first. Passing the current view again therefore takes it out and adds it
    // back.
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = view;
    if (view)
        addSubview(view);
    // The header's height shifts every section down, so the geometry has to be rebuilt.
    structureChanged();
}

void UITableView::setTableFooterView(UIView* view)
{
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = view;
    if (view)
        addSubview(view);
    structureChanged();
}

// Data.

void UITableView::reloadData()
{
    // The data source and delegate are called below and might release the table.
    KeepAlive keep(this);
    recycleAllCells();
    // Unlike structureChanged, a reload also throws away the header and footer views, so their
    // titles and views are asked for again, and it forgets the selection and the touch in
    // progress.
    for (auto& [key, view] : m_headerFooterViews)
        view->removeFromSuperview();
    m_headerFooterViews.clear();
    m_selected.reset();
    m_touched.reset();
    loadData();
    tile();
}

void UITableView::ensureData()
{
    if (m_needsReload)
        loadData();
}

void UITableView::loadData()
{
    // Cleared before the questions are asked: a callback that asks for numberOfSections then gets
    // the geometry as built so far rather than starting a second load, and a setter called from a
    // callback can raise the flag again.
    m_needsReload = false;
    Ref<NSObject> dataSource = m_dataSource.lock();
    Ref<NSObject> delegate(this->delegate());
    // Without a data source there are no sections; with one, the count falls back to 1.
    NSInteger count = 0;
    if (dataSource)
        count = objc::sendOr<&Source::numberOfSectionsInTableView>(1, dataSource, this);
    bool grouped = m_style == UITableViewStyleGrouped;
    bool variableRows = objc::respondsTo<&Delegate::tableViewHeightForRowAtIndexPath>(delegate);
    // Sections start below the table header view. Rows in uniform sections take m_rowHeight.
    m_geometry.reset(m_tableHeaderView ? m_tableHeaderView->frame().size.height : 0, m_rowHeight);
    for (NSInteger index = 0; index < count; ++index) {
        // A negative count is treated as zero, which also keeps the size of the heights vector
        // below valid.
        NSInteger rows = std::max<NSInteger>(objc::sendOr<&Source::tableViewNumberOfRowsInSection>(0, dataSource, this, index), 0);
        bool headerTitle = objc::send<&Source::tableViewTitleForHeaderInSection>(dataSource, this, index) != nullptr;
        bool footerTitle = objc::send<&Source::tableViewTitleForFooterInSection>(dataSource, this, index) != nullptr;
        bool headerView = objc::respondsTo<&Delegate::tableViewViewForHeaderInSection>(delegate);
        bool footerView = objc::respondsTo<&Delegate::tableViewViewForFooterInSection>(delegate);
        // A plain section gets a header only if it has a title or the delegate can supply views,
        // so an untitled one without such a delegate has height 0. A grouped section has one in
        // either case.
        CGFloat header = grouped ? (headerTitle ? groupedHeaderWithTitle : m_sectionHeaderHeight) : (headerTitle || headerView ? m_sectionHeaderHeight : 0);
        CGFloat footer = grouped ? (footerTitle ? groupedFooterWithTitle : m_sectionFooterHeight) : (footerTitle || footerView ? m_sectionFooterHeight : 0);
        // The delegate's answer replaces the default; a negative one becomes 0, which placeHeaders
        // reads as no header.
        header = std::max<CGFloat>(objc::sendOr<&Delegate::tableViewHeightForHeaderInSection>(header, delegate, this, index), 0);
        footer = std::max<CGFloat>(objc::sendOr<&Delegate::tableViewHeightForFooterInSection>(footer, delegate, this, index), 0);
        // With a delegate that sizes rows, each row of the table is asked for at every load, not
        // just those on screen. Otherwise a section is stored as a count and the shared height.
        if (variableRows) {
            std::vector<CGFloat> heights(static_cast<size_t>(rows));
            for (NSInteger row = 0; row < rows; ++row)
                heights[static_cast<size_t>(row)] = objc::send<&Delegate::tableViewHeightForRowAtIndexPath>(delegate, this, pathFor({ index, row }));
            m_geometry.appendSection(header, footer, heights);
        } else {
            m_geometry.appendUniformSection(rows, header, footer);
        }
    }
    updateContentSize();
}

void UITableView::updateContentSize()
{
    CGFloat height = m_geometry.height();
    // The footer view is not part of m_geometry, so its height is added here; tile places it by
    // subtracting it again.
    if (m_tableFooterView)
        height += m_tableFooterView->frame().size.height;
    setContentSize(CGSizeMake(bounds().size.width, height));
}

NSInteger UITableView::numberOfSections()
{
    ensureData();
    return m_geometry.numberOfSections();
}

NSInteger UITableView::numberOfRowsInSection(NSInteger section)
{
    ensureData();
    return m_geometry.numberOfRows(section);
}

bool UITableView::validKey(Key key)
{
    // A pending reload is carried out first, so the key is checked against current counts.
    ensureData();
    return m_geometry.contains(key);
}

bool UITableView::hasRowAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    return key && validKey(*key);
}

Ref<NSIndexPath> UITableView::pathFor(Key key)
{
    // A key is section first, then row, so that maps sort from top to bottom; the factory takes
    // them the other way round.
    return NSIndexPath::indexPathForRow(key.second, key.first);
}

std::optional<UITableView::Key> UITableView::keyFor(const NSIndexPath* indexPath)
{
    // Paths with fewer than two indexes name no row and are turned away before section and row are
    // read.
    if (!indexPath || indexPath->length() < 2)
        return std::nullopt;
    return Key { indexPath->section(), indexPath->row() };
}

// Geometry.

CGRect UITableView::rectForSection(NSInteger section)
{
    ensureData();
    // Rectangles are in content coordinates and take the width of the table as it is now.
    return m_geometry.rectForSection(section, bounds().size.width);
}

CGRect UITableView::rectForHeaderInSection(NSInteger section)
{
    ensureData();
    return m_geometry.rectForHeader(section, bounds().size.width);
}

CGRect UITableView::rectForFooterInSection(NSInteger section)
{
    ensureData();
    return m_geometry.rectForFooter(section, bounds().size.width);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    if (!key)
        return CGRectZero;
    ensureData();
    return m_geometry.rectForRow(*key, bounds().size.width);
}

Ref<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point)
{
    ensureData();
    auto key = m_geometry.rowAtPoint(point, bounds().size.width);
    return key ? pathFor(*key) : nullptr;
}

// Searches the cells on screen, so a recycled cell, or one still being prepared in tile, has no
// path and gives nil.
Ref<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const
{
    for (auto& [key, visible] : m_visibleCells) {
        if (visible.get() == cell)
            return pathFor(key);
    }
    return nullptr;
}

Ref<NSArray> UITableView::indexPathsForRowsInRect(CGRect rect)
{
    ensureData();
    std::vector<Ref<NSObject>> paths;
    // A rectangle with negative sizes is turned round first, so the range below runs downwards.
    // Only its vertical extent matters; x and width are not looked at.
    rect = CGRectStandardize(rect);
    if (CGRectIsNull(rect))
        return make<NSArray>(std::move(paths));
    for (Key key : m_geometry.rowsBetween(rect.origin.y, rect.origin.y + rect.size.height))
        paths.emplace_back(pathFor(key));
    return make<NSArray>(std::move(paths));
}

// Cells.

UITableViewCell* UITableView::cellForRowAtIndexPath(const NSIndexPath* indexPath)
{
    auto key = keyFor(indexPath);
    if (!key)
        return nullptr;
    // Answers only for rows on screen. A pending reload is tiled first so that the answer matches
    // the current data; a row scrolled away gives nil.
    if (m_needsReload)
        tile();
    auto it = m_visibleCells.find(*key);
    return it == m_visibleCells.end() ? nullptr : it->second.get();
}

Ref<NSArray> UITableView::visibleCells()
{
    if (m_needsReload)
        tile();
    std::vector<Ref<NSObject>> cells;
    // The map is sorted by section and row, so the cells come out from top to bottom.
    for (auto& [key, cell] : m_visibleCells)
        cells.emplace_back(cell);
    return make<NSArray>(std::move(cells));
}

Ref<NSArray> UITableView::indexPathsForVisibleRows()
{
    if (m_needsReload)
        tile();
    std::vector<Ref<NSObject>> paths;
    for (auto& [key, cell] : m_visibleCells)
        paths.emplace_back(pathFor(key));
    return make<NSArray>(std::move(paths));
}

UITableViewHeaderFooterView* UITableView::headerViewForSection(NSInteger section) const
{
    auto it = m_headerFooterViews.find({ section, true });
    // A view of another class supplied by the delegate gives nil here, though it is on screen.
    return it == m_headerFooterViews.end() ? nullptr : objc_cast<UITableViewHeaderFooterView>(it->second.get());
}

UITableViewHeaderFooterView* UITableView::footerViewForSection(NSInteger section) const
{
    auto it = m_headerFooterViews.find({ section, false });
    return it == m_headerFooterViews.end() ? nullptr : objc_cast<UITableViewHeaderFooterView>(it->second.get());
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    // May give nothing when the pool holds no cell for the identifier; the overload with an index
    // path makes one instead.
    return m_reusableCells.dequeue(identifier);
}

Ref<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath*)
{
    // UITableViewCell is passed as the class to fall back on. The index path is not used.
    return m_reusableCells.dequeueOrMake(identifier, UITableViewCell::staticClass());
}

void UITableView::registerClass(Class* cellClass, const std::string& identifier)
{
    m_reusableCells.registerClass(cellClass, identifier);
}

void UITableView::recycle(Ref<UITableViewCell> cell)
{
    m_reusableCells.enqueue(std::move(cell));
}

void UITableView::recycleAllCells()
{
    // Moved to a local map so the table already shows no cells while they are recycled. The clear
    // follows because a moved-from map is valid but not certain to be empty.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [key, cell] : cells) {
        // The cell being dragged stays out of the pool, or it could be handed out for another row
        // while still under the finger; endReorder recycles it.
        if (cell != m_reorder.cell())
            recycle(cell);
    }
}

// The state a cell shows for its row: selection and editing.
void UITableView::configure(UITableViewCell* cell, Key key)
{
    Ref<NSObject> dataSource = m_dataSource.lock();
    Ref<NSObject> delegate(this->delegate());
    Ref<NSIndexPath> path = pathFor(key);
    // A row can be edited unless the data source says no, and then its style is delete unless the
    // delegate says otherwise.
    bool canEdit = objc::sendOr<&Source::tableViewCanEditRowAtIndexPath>(true, dataSource, this, path);
    NSInteger style = UITableViewCellEditingStyleNone;
    if (canEdit)
        style = objc::sendOr<&Delegate::tableViewEditingStyleForRowAtIndexPath>(UITableViewCellEditingStyleDelete, delegate, this, path);
    // The delegate's answer is any integer; it is held to 0 to 2 before it becomes an enum value.
    cell->setEditingStyle(static_cast<UITableViewCellEditingStyle>(std::clamp<NSInteger>(style, 0, 2)));
    // Without a method to carry out the move no reorder control appears, whatever the source says
    // about moving the row.
    bool canMove = objc::respondsTo<&Source::tableViewMoveRowAtIndexPath>(dataSource)
        && objc::sendOr<&Source::tableViewCanMoveRowAtIndexPath>(true, dataSource, this, path);
    cell->setShowsReorderControl(canMove);
    if (cell->isEditing() != m_editing)
        msgSend(cell, "setEditing:animated:"_sel, m_editing, false);
    // Reused cells still carry the state of their last row, so selection is set from m_selected
    // both ways. This is also how a row selected while off screen gets its look on scrolling in.
    bool selected = m_selected == key;
    if (cell->isSelected() != selected)
        msgSend(cell, "setSelected:animated:"_sel, selected, false);
}

void UITableView::tile()
{
    // The callbacks below can lead back here, for instance by asking for visibleCells after
    // changing a height. The inner call returns at once, so the maps are not changed twice over.
    if (m_tiling)
        return;
    KeepAlive keep(this);
    m_tiling = true;
    ensureData();
    CGRect visible = bounds();
    CGFloat width = visible.size.width;
    // Collects the keys first, with empty values. Being sorted, the map makes the data source get
    // asked from top to bottom.
    std::map<Key, Ref<UITableViewCell>> wanted;
    // A table without area wants no cells, so everything on screen is recycled.
    if (visible.size.height > 0 && width > 0) {
        CGFloat top = visible.origin.y;
        // A row of no height right at the top shows nothing.
        for (Key key : m_geometry.rowsBetween(top, top + visible.size.height)) {
            if (CGRectGetMaxY(m_geometry.rectForRow(key, width)) > top)
                wanted.emplace(key, nullptr);
        }
    }
    // Cells that left the screen go back to the reuse pool first, so the
    // data source can have them for the rows that came in.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        // The dragged cell stays even when its own row has scrolled off, as it follows the finger.
        if (wanted.count(it->first) || it->second == m_reorder.cell()) {
            ++it;
        } else {
            recycle(it->second);
            // Erasing gives the next position, so the walk can go on.
            it = m_visibleCells.erase(it);
        }
    }
    Ref<NSObject> dataSource = m_dataSource.lock();
    Ref<NSObject> delegate(this->delegate());
    for (auto& [key, unused] : wanted) {
        CGRect frame = m_geometry.rectForRow(key, width);
        auto it = m_visibleCells.find(key);
        if (it != m_visibleCells.end()) {
            // A row that stays keeps its cell and only has its frame refreshed, except for the
            // dragged one, whose position belongs to m_reorder.
            if (it->second != m_reorder.cell())
                it->second->setFrame(frame);
            continue;
        }
        Ref<NSIndexPath> path = pathFor(key);
        Ref<NSObject> answer = objc::sendOr<&Source::tableViewCellForRowAtIndexPath>(nullptr, dataSource, this, path);
        // An answer that is not a table cell is treated like no answer.
        Ref<UITableViewCell> cell(objc_cast<UITableViewCell>(answer.get()));
        // A data source that answers no cell gets an empty row, not a crash.
        if (!cell)
            cell = make<UITableViewCell>();
        cell->setFrame(frame);
        // Comes before the will-display message, so the delegate has the last word on the cell's
        // look.
        configure(cell.get(), key);
        objc::send<&Delegate::tableViewWillDisplayCell>(delegate, this, cell, path);
        // At the back, so that new cells slide in beneath the headers.
        insertSubviewAtIndex(cell.get(), 0);
        cell->layoutIfNeeded();
        // Entered only now: while the data source and delegate are being asked about this row,
        // cellForRowAtIndexPath and indexPathForCell do not find it yet.
        m_visibleCells.emplace(key, std::move(cell));
        // The data source may have changed the table's state while asked.
        if (m_needsReload)
            break;
    }
    // Done after the cells, so that headers come out on top of them.
    placeHeaders();
    if (m_tableHeaderView)
        m_tableHeaderView->setFrame(CGRectMake(0, 0, width, m_tableHeaderView->frame().size.height));
    if (m_tableFooterView) {
        // Undoes the sum in updateContentSize: sections ending at 1000 and a footer view of 60
        // give a content height of 1060 and a top of 1000.
        CGFloat footerTop = contentSize().height - m_tableFooterView->frame().size.height;
        m_tableFooterView->setFrame(CGRectMake(0, footerTop, width, m_tableFooterView->frame().size.height));
    }
    // The headers were just brought forward; the dragged cell has to be above them too.
    if (m_reorder.isActive())
        bringSubviewToFront(m_reorder.cell());
    m_tiling = false;
}

// The delegate's own view comes first; failing that, a standard view is made with the data
// source's title, which stays blank if there is none.
Ref<UIView> UITableView::makeHeaderFooter(NSInteger section, bool header)
{
    Ref<NSObject> delegate(this->delegate());
    Ref<NSObject> answer = header ? objc::send<&Delegate::tableViewViewForHeaderInSection>(delegate, this, section)
                                  : objc::send<&Delegate::tableViewViewForFooterInSection>(delegate, this, section);
    if (auto* view = objc_cast<UIView>(answer.get()))
        return Ref<UIView>(view);
    Ref<NSObject> dataSource = m_dataSource.lock();
    Ref<NSObject> title = header ? objc::send<&Source::tableViewTitleForHeaderInSection>(dataSource, this, section)
                                 : objc::send<&Source::tableViewTitleForFooterInSection>(dataSource, this, section);
    auto view = make<UITableViewHeaderFooterView>();
    if (auto* text = objc_cast<NSString>(title.get()))
        {
        std::string shown = text->UTF8String();
        // Grouped header titles are shown in capitals. The lambda takes an unsigned char because
        // toupper is undefined for negative values, which bytes beyond ASCII can have as plain
        // char.
        if (m_style == UITableViewStyleGrouped && header)
            std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        view->textLabel()->setText(shown);
    }
    // Lets the grouped table's background show through.
    if (m_style == UITableViewStyleGrouped)
        view->setBackgroundColor(UIColor::clearColor().get());
    return view;
}

// Headers and footers of the sections on screen; plain headers float.
void UITableView::placeHeaders()
{
    CGRect visible = bounds();
    CGFloat top = visible.origin.y, width = visible.size.width;
    // Views still needed are gathered here, and those left over in the old map are then removed,
    // so header views live only while their section is on screen.
    std::map<std::pair<NSInteger, bool>, Ref<UIView>> kept;
    for (NSInteger section : m_geometry.sectionsBetween(top, top + visible.size.height)) {
        for (bool header : { true, false }) {
            CGRect frame = !header ? m_geometry.rectForFooter(section, width)
                : m_style == UITableViewStylePlain ? m_geometry.rectForFloatingHeader(section, top, width)
                                                   : m_geometry.rectForHeader(section, width);
            // No height means no header or footer: no view is made, and one from an earlier pass
            // is removed below.
            if (frame.size.height <= 0)
                continue;
            std::pair<NSInteger, bool> key { section, header };
            Ref<UIView> view;
            if (auto it = m_headerFooterViews.find(key); it != m_headerFooterViews.end())
                view = it->second;
            else
                view = makeHeaderFooter(section, header);
            view->setFrame(frame);
            // Existing views are raised again on each pass, since cells or other views may have
            // been added since.
            if (view->superview() != this)
                addSubview(view.get());
            else
                bringSubviewToFront(view.get());
            kept.emplace(key, view);
        }
    }
    for (auto& [key, view] : m_headerFooterViews) {
        if (!kept.count(key))
            view->removeFromSuperview();
    }
    m_headerFooterViews = std::move(kept);
}

void UITableView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // After a change of source, delegate or height the old cells may not match their rows, so tile
    // must start without any.
    if (m_needsReload)
        recycleAllCells();
    tile();
}

void UITableView::contentOffsetDidChange()
{
    // Each scroll step tiles at once rather than waiting for a layout.
    tile();
}

// Scrolling and selection.

CGPoint UITableView::offsetFor(Key key, NSInteger position) const
{
    CGFloat width = bounds().size.width;
    CGRect row = m_geometry.rectForRow(key, width);
    CGFloat rowY = row.origin.y;
    CGFloat height = row.size.height;
    CGFloat visible = bounds().size.height;
    CGPoint offset = contentOffset();
    // Plain headers cover the top of the list.
    CGFloat covered = m_style == UITableViewStylePlain ? m_geometry.rectForHeader(key.first, width).size.height : 0;
    switch (position) {
    case UITableViewScrollPositionTop:
        offset.y = rowY - covered;
        break;
    case UITableViewScrollPositionMiddle:
        offset.y = rowY + height / 2 - visible / 2;
        break;
    case UITableViewScrollPositionBottom:
        offset.y = rowY + height - visible;
        break;
    default:
        // Without a position the table moves as little as it can. In the case above, an offset of
        // 0 goes to 106, since the row ends at 506; an offset of 200 shows the row already and
        // stays.
        if (rowY - covered < offset.y)
            offset.y = rowY - covered;
        else if (rowY + height > offset.y + visible)
            offset.y = rowY + height - visible;
        break;
    }
    CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // Keeps the target within the scroll range. std::clamp needs the minimum not to exceed the
    // maximum.
    offset.y = std::clamp(offset.y, minimum.y, maximum.y);
    return offset;
}

bool UITableView::scrollToRowAtIndexPath(const NSIndexPath* indexPath, UITableViewScrollPosition position, bool animated)
{
    auto key = keyFor(indexPath);
    // Checked here so the caller learns by false that nothing was sent; scrollToRowImpl checks
    // again because runtime callers reach it directly.
    if (!key || !validKey(*key) || position < UITableViewScrollPositionNone || position > UITableViewScrollPositionBottom)
        return false;
    msgSend(this, "scrollToRowAtIndexPath:atScrollPosition:animated:"_sel, pathFor(*key), static_cast<NSInteger>(position), animated);
    return true;
}

void UITableView::scrollToRowImpl(NSIndexPath* indexPath, NSInteger position, bool animated)
{
    auto key = keyFor(indexPath);
    if (!key || !validKey(*key) || position < UITableViewScrollPositionNone || position > UITableViewScrollPositionBottom)
        return;
    setContentOffset(offsetFor(*key, position), animated);
}

Ref<NSIndexPath> UITableView::indexPathForSelectedRow() const
{
    return m_selected ? pathFor(*m_selected) : nullptr;
}

Ref<NSArray> UITableView::indexPathsForSelectedRows() const
{
    // Nil rather than an empty array when nothing is selected.
    if (!m_selected)
        return nullptr;
    return NSArray::arrayWithObjects({ Ref<NSObject>(pathFor(*m_selected)) });
}

bool UITableView::selectRowAtIndexPath(const NSIndexPath* indexPath, bool animated, UITableViewScrollPosition position)
{
    if (position < UITableViewScrollPositionNone || position > UITableViewScrollPositionBottom)
        return false;
    // A nil path is allowed and means clearing the selection; only a path to a row that does not
    // exist is refused.
    if (indexPath && !hasRowAtIndexPath(indexPath))
        return false;
    msgSend(this, "selectRowAtIndexPath:animated:scrollPosition:"_sel, Ref<NSIndexPath>(const_cast<NSIndexPath*>(indexPath)), animated, static_cast<NSInteger>(position));
    return true;
}

// Selects in code, so the delegate is not told; selectTapped adds those messages for taps.
void UITableView::selectRowImpl(NSIndexPath* indexPath, bool animated, NSInteger position)
{
    if (position < UITableViewScrollPositionNone || position > UITableViewScrollPositionBottom)
        return;
    if (!indexPath) {
        if (m_selected)
            deselectRowAtIndexPath(pathFor(*m_selected).get(), animated);
        return;
    }
    auto key = keyFor(indexPath);
    if (!key || !validKey(*key))
        return;
    // The old row's cell is told only if it is on screen. Otherwise configure puts its look right
    // when it next appears.
    if (m_selected && *m_selected != *key) {
        if (auto it = m_visibleCells.find(*m_selected); it != m_visibleCells.end())
            msgSend(it->second.get(), "setSelected:animated:"_sel, false, animated);
    }
    // Stored before the cell is told, so code run by the cell's setter finds the new selection.
    m_selected = *key;
    if (auto it = m_visibleCells.find(*key); it != m_visibleCells.end())
        msgSend(it->second.get(), "setSelected:animated:"_sel, true, animated);
    if (position != UITableViewScrollPositionNone)
        setContentOffset(offsetFor(*key, position), animated);
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath* indexPath, bool animated)
{
    auto key = keyFor(indexPath);
    // An empty selection equals no key, so this also covers the case of nothing selected. Asking
    // to deselect some other row changes nothing.
    if (!key || m_selected != *key)
        return;
    m_selected.reset();
    if (auto it = m_visibleCells.find(*key); it != m_visibleCells.end())
        msgSend(it->second.get(), "setSelected:animated:"_sel, false, animated);
}

UITableViewCell* UITableView::cellForTouch(UITouch* touch)
{
    UITableViewCell* hit = nullptr;
    // The touched view is often a label or control inside the cell, so the walk goes up until it
    // meets a cell that is a direct child of the table.
    for (UIView* view = touch ? touch->view() : nullptr; view && view != this; view = view->superview()) {
        if (auto* cell = objc_cast<UITableViewCell>(view); cell && cell->superview() == this) {
            hit = cell;
            break;
        }
    }
    if (!hit)
        return nullptr;
    // A layout since the hit test (a new delegate reloads the rows) may have
    // given that cell another row; the row under the finger is the one touched.
    auto key = keyFor(indexPathForRowAtPoint(touch->locationInView(this)).get());
    auto it = key ? m_visibleCells.find(*key) : m_visibleCells.end();
    return it != m_visibleCells.end() ? it->second.get() : nullptr;
}

void UITableView::touchesBeganImpl(NSArray* touches, UIEvent*)
{
    KeepAlive keep(this);
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    UITableViewCell* cell = cellForTouch(touch);
    // A touch anywhere else takes a shown delete confirmation away.
    bool confirming = std::any_of(m_visibleCells.begin(), m_visibleCells.end(), [](auto& entry) { return entry.second->showingDeleteConfirmation(); });
    // That touch is used up by closing the confirmation: no row is highlighted, so lifting the
    // finger selects nothing.
    if (confirming) {
        hideDeleteConfirmation();
        return;
    }
    Ref<NSIndexPath> path = cell ? indexPathForCell(cell) : nullptr;
    if (!path || !m_allowsSelection || (m_editing && !m_allowsSelectionDuringEditing))
        return;
    if (!objc::sendOr<&Delegate::tableViewShouldHighlightRowAtIndexPath>(true, delegate(), this, path))
        return;
    // The row is remembered by key, since its cell may be recycled before the finger lifts.
    m_touched = keyFor(path.get());
    msgSend(cell, "setHighlighted:animated:"_sel, true, false);
}

// A moving finger changes nothing here: the highlight stays until the touch ends or is cancelled.
void UITableView::touchesMovedImpl(NSArray*, UIEvent*)
{
}

void UITableView::touchesEndedImpl(NSArray*, UIEvent*)
{
    KeepAlive keep(this);
    auto touched = m_touched;
    // Cleared before the messages go out, so a delegate that reloads or starts something new finds
    // no touch in progress.
    m_touched.reset();
    if (!touched)
        return;
    if (auto it = m_visibleCells.find(*touched); it != m_visibleCells.end())
        msgSend(it->second.get(), "setHighlighted:animated:"_sel, false, false);
    // The rows may have changed while the finger was down; a row that no longer exists is not
    // selected.
    if (validKey(*touched))
        selectTapped(*touched);
}

void UITableView::touchesCancelledImpl(NSArray*, UIEvent*)
{
    // Takes the highlight away as a lift does, but selects nothing.
    if (auto touched = m_touched) {
        m_touched.reset();
        if (auto it = m_visibleCells.find(*touched); it != m_visibleCells.end())
            msgSend(it->second.get(), "setHighlighted:animated:"_sel, false, false);
    }
}

// A tap's selection: the delegate may redirect or refuse it, then hears of
// the deselection of the old row and the selection of the new one.
void UITableView::selectTapped(Key key)
{
    Ref<NSObject> delegate(this->delegate());
    Ref<NSIndexPath> path = pathFor(key);
    if (objc::respondsTo<&Delegate::tableViewWillSelectRowAtIndexPath>(delegate)) {
        Ref<NSObject> answer = objc::send<&Delegate::tableViewWillSelectRowAtIndexPath>(delegate, this, path);
        auto redirected = keyFor(objc_cast<NSIndexPath>(answer.get()));
        // A nil answer refuses the tap and leaves the old selection alone. If row 2 was tapped and
        // the answer is row 5, row 5 is selected and reported from here on.
        if (!redirected || !validKey(*redirected))
            return;
        key = *redirected;
        path = pathFor(key);
    }
    // Skipped when the row is already selected; didSelect below is still sent for such a tap.
    if (m_selected && *m_selected != key) {
        Ref<NSIndexPath> old = pathFor(*m_selected);
        objc::send<&Delegate::tableViewWillDeselectRowAtIndexPath>(delegate, this, old);
        deselectRowAtIndexPath(old.get(), false);
        objc::send<&Delegate::tableViewDidDeselectRowAtIndexPath>(delegate, this, old);
    }
    selectRowImpl(path.get(), false, UITableViewScrollPositionNone);
    objc::send<&Delegate::tableViewDidSelectRowAtIndexPath>(delegate, this, path);
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    // While a row is being dragged the pan must not start, or the table would scroll under the
    // same finger.
    if (recognizer == panGestureRecognizer() && m_reorder.isActive())
        return false;
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

// Editing.

void UITableView::setEditing(bool editing)
{
    setEditing(editing, false);
}

void UITableView::setEditing(bool editing, bool animated)
{
    KeepAlive keep(this);
    m_editing = editing;
    // Walks a copy, because configure asks the data source and delegate, and either could change
    // m_visibleCells meanwhile.
    for (auto& [key, cell] : std::map<Key, Ref<UITableViewCell>>(m_visibleCells)) {
        configure(cell.get(), key);
        if (cell->isEditing() != editing)
            msgSend(cell.get(), "setEditing:animated:"_sel, editing, animated);
    }
}

void UITableView::hideDeleteConfirmation()
{
    for (auto& [key, cell] : m_visibleCells) {
        if (cell->showingDeleteConfirmation())
            cell->setShowingDeleteConfirmation(false);
    }
}

void UITableView::editControlTapped(UITableViewCell* cell)
{
    KeepAlive keep(this);
    Ref<NSIndexPath> path = indexPathForCell(cell);
    if (!path)
        return;
    // Inserting needs no confirmation and is committed at once.
    if (cell->editingStyle() == UITableViewCellEditingStyleInsert) {
        objc::send<&Source::tableViewCommitEditingStyle>(m_dataSource, this, UITableViewCellEditingStyleInsert, path);
        return;
    }
    // Read before everything is hidden. Read afterwards it would be true each time, and a second
    // tap could not close the confirmation.
    bool show = !cell->showingDeleteConfirmation();
    hideDeleteConfirmation();
    cell->setShowingDeleteConfirmation(show);
}

void UITableView::deleteConfirmed(UITableViewCell* cell)
{
    KeepAlive keep(this);
    // The data source usually deletes the row while handling the commit, which recycles the cell;
    // this reference keeps it for the rest of the call.
    Ref<UITableViewCell> keepCell(cell);
    // The path is taken before the commit, while the cell is still listed for its row.
    Ref<NSIndexPath> path = indexPathForCell(cell);
    cell->setShowingDeleteConfirmation(false);
    if (path)
        objc::send<&Source::tableViewCommitEditingStyle>(m_dataSource, this, UITableViewCellEditingStyleDelete, path);
}

void UITableView::dragDidEnd(UIPanGestureRecognizer* recognizer)
{
    // A leftward swipe across a row offers to delete it, when rows can be deleted.
    CGPoint moved = recognizer->translationInView(this);
    // The drag must go at least 30 to the left and at least twice as far sideways as up or down:
    // (-60, 25) passes as 60 is over 50, while (-60, 35) fails against 70.
    if (m_editing || moved.x > -30 || std::fabs(moved.x) < 2 * std::fabs(moved.y))
        return;
    if (!objc::respondsTo<&Source::tableViewCommitEditingStyle>(m_dataSource))
        return;
    // Goes back to where the finger came down: a drag ending at (200, 110) after moving (-80, 10)
    // began at (280, 100), and that row is the one meant.
    CGPoint start = recognizer->locationInView(this);
    start.x -= moved.x;
    start.y -= moved.y;
    Ref<NSIndexPath> path = indexPathForRowAtPoint(start);
    auto key = keyFor(path.get());
    auto it = key ? m_visibleCells.find(*key) : m_visibleCells.end();
    if (it == m_visibleCells.end() || it->second->editingStyle() != UITableViewCellEditingStyleDelete)
        return;
    // Closes the others first, so one row at a time offers to delete.
    hideDeleteConfirmation();
    it->second->setShowingDeleteConfirmation(true);
}

// Changes the app made to its data: the counts are read again and the rows
// on screen asked for again.
void UITableView::structureChanged()
{
    KeepAlive keep(this);
    recycleAllCells();
    // Header views and the selection survive this, unlike in reloadData. The selection is kept by
    // number, so callers shift it beforehand.
    loadData();
    tile();
}

void UITableView::shiftSelection(const std::vector<Key>& removed, const std::vector<Key>& inserted)
{
    if (!m_selected)
        return;
    Key selected = *m_selected;
    // Removed keys use the old numbering, so each is compared with the original row, not the
    // running result: with row 5 selected, removing 2 and 4 gives 3. Removing the selected row
    // itself leaves nothing selected.
    for (auto& key : removed) {
        if (key == *m_selected) {
            m_selected.reset();
            return;
        }
        if (key.first == selected.first && key.second < m_selected->second)
            --selected.second;
    }
    // Inserted keys use the new numbering and must come in ascending order, compared with the
    // running result: with row 3 selected, inserting 3 and 4 moves it to 4 and then to 5. In
    // descending order 4 would be passed over and the result would be 4.
    for (auto& key : inserted) {
        if (key.first == selected.first && key.second <= selected.second)
            ++selected.second;
    }
    m_selected = selected;
}

namespace {

// Entries that are not row paths are skipped. The result runs from the last row to the first.
std::vector<std::pair<NSInteger, NSInteger>> keysOf(NSArray* paths)
{
    std::vector<std::pair<NSInteger, NSInteger>> keys;
    if (!paths)
        return keys;
    for (NSUInteger index = 0; index < paths->count(); ++index) {
        auto* path = objc_cast<NSIndexPath>(paths->objectAtIndex(index));
        if (path && path->length() >= 2)
            keys.emplace_back(path->section(), path->row());
    }
    std::sort(keys.begin(), keys.end(), std::greater<>());
    return keys;
}

}

void UITableView::deleteRowsAtIndexPaths(NSArray* indexPaths, UITableViewRowAnimation)
{
    auto keys = keysOf(indexPaths);
    // All or nothing: one path outside the known rows and the whole request is ignored.
    if (!std::all_of(keys.begin(), keys.end(), [this](Key key) { return validKey(key); }))
        return;
    shiftSelection(keys, {});
    structureChanged();
}

void UITableView::insertRowsAtIndexPaths(NSArray* indexPaths, UITableViewRowAnimation)
{
    auto keys = keysOf(indexPaths);
    // Puts the keys into the ascending order shiftSelection needs. They are not checked against
    // m_geometry, which may still hold the counts from before the insertion.
    std::reverse(keys.begin(), keys.end());
    shiftSelection({}, keys);
    structureChanged();
}

void UITableView::moveRowAtIndexPath(const NSIndexPath* from, const NSIndexPath* to)
{
    auto source = keyFor(from), target = keyFor(to);
    if (!source || !target || !validKey(*source))
        return;
    // Remembered first, because shiftSelection treats the move as a removal and would drop the
    // selection. Moving row 1 to 6 with row 4 selected gives 3; moving the selected row itself
    // takes the selection along.
    bool wasSelected = m_selected == *source;
    shiftSelection({ *source }, { *target });
    if (wasSelected)
        m_selected = *target;
    structureChanged();
}

void UITableView::reloadRowsAtIndexPaths(NSArray*, UITableViewRowAnimation)
{
    // The paths are not looked at: all rows on screen are asked for again.
    structureChanged();
}

// Reordering, beside the table; here its cells, the delegate's say and the
// data source's move.

void UITableView::beginReorder(UITableViewCell* cell, UITouch* touch)
{
    auto key = keyFor(indexPathForCell(cell).get());
    // Only a cell on screen can be picked up, and only in editing mode.
    if (!key || !m_editing)
        return;
    m_reorder.begin(cell, *key, touch->locationInView(this).y);
    bringSubviewToFront(cell);
}

void UITableView::continueReorder(UITouch* touch)
{
    if (m_reorder.isActive())
        m_reorder.follow(touch->locationInView(this).y);
}

void UITableView::endReorder(UITouch* touch, bool cancelled)
{
    KeepAlive keep(this);
    if (!m_reorder.isActive())
        return;
    // Without a touch, or if the row has vanished during the drag, the drop counts as cancelled.
    if (cancelled || !touch || !validKey(m_reorder.from())) {
        UITableViewReorder::Drop dropped = m_reorder.cancel();
        // The cell leaves the map before it is pooled, so tile sees its row as missing and asks
        // for a cell in the usual place.
        m_visibleCells.erase(dropped.from);
        recycle(dropped.cell);
        tile();
        return;
    }
    UITableViewReorder::Drop dropped = m_reorder.drop(m_geometry);
    Ref<NSIndexPath> fromPath = pathFor(dropped.from);
    Ref<NSIndexPath> toPath = pathFor(dropped.to);
    Key proposed = dropped.to;
    Ref<NSObject> delegate(this->delegate());
    if (objc::respondsTo<&Delegate::tableViewTargetIndexPathForMove>(delegate)) {
        Ref<NSObject> target = objc::send<&Delegate::tableViewTargetIndexPathForMove>(delegate, this, fromPath, toPath);
        auto key = keyFor(objc_cast<NSIndexPath>(target.get()));
        // The delegate may send the row elsewhere; an answer that is nil or names no existing row
        // leaves the drop position as it was.
        if (key && validKey(*key))
            toPath = pathFor(*key);
        proposed = keyFor(toPath.get()).value_or(proposed);
    }
    m_visibleCells.erase(dropped.from);
    recycle(dropped.cell);
    // A row dropped where it began is not reported to the data source.
    if (proposed != dropped.from) {
        objc::send<&Source::tableViewMoveRowAtIndexPath>(m_dataSource, this, fromPath, toPath);
        bool wasSelected = m_selected == dropped.from;
        // Follows the same steps as moveRowAtIndexPath, so the selection stays with its row.
        shiftSelection({ dropped.from }, { proposed });
        if (wasSelected)
            m_selected = proposed;
    }
    // Comes last, after the data source has moved its entry, so that cells are asked for in the
    // new order.
    structureChanged();
}

namespace {

// These functions unpack runtime arguments for the C++ methods. This one must call
// scrollToRowImpl: scrollToRowAtIndexPath sends this very selector and would never come to an end.
void scrollToRowOf(NSObject* self, SEL, NSObject* path, long position, bool animated)
{
    static_cast<UITableView*>(self)->scrollToRowImpl(objc_cast<NSIndexPath>(path), position, animated);
}
void selectRowOf(NSObject* self, SEL, NSObject* path, bool animated, long position)
{
    // Also goes to the Impl method, for the same reason.
    static_cast<UITableView*>(self)->selectRowImpl(objc_cast<NSIndexPath>(path), animated, position);
}
void deselectRowOf(NSObject* self, SEL, NSObject* path, bool animated)
{
    static_cast<UITableView*>(self)->deselectRowAtIndexPath(objc_cast<NSIndexPath>(path), animated);
}
void setTableEditingOf(NSObject* self, SEL, bool editing, bool animated)
{
    static_cast<UITableView*>(self)->setEditing(editing, animated);
}
Ref<NSObject> cellForRowOf(NSObject* self, SEL, NSObject* path)
{
    return Ref<NSObject>(static_cast<UITableView*>(self)->cellForRowAtIndexPath(objc_cast<NSIndexPath>(path)));
}
CGRect rectForRowOf(NSObject* self, SEL, NSObject* path)
{
    return static_cast<UITableView*>(self)->rectForRowAtIndexPath(objc_cast<NSIndexPath>(path));
}
long numberOfRowsOf(NSObject* self, SEL, long section)
{
    return static_cast<UITableView*>(self)->numberOfRowsInSection(section);
}
Ref<NSObject> dequeueOf(NSObject* self, SEL, NSObject* identifier)
{
    // An identifier that is not a string is passed on as an empty one.
    auto* text = objc_cast<NSString>(identifier);
    return static_cast<UITableView*>(self)->dequeueReusableCellWithIdentifier(text ? text->UTF8String() : std::string());
}
Ref<NSObject> dequeueForPathOf(NSObject* self, SEL, NSObject* identifier, NSObject* path)
{
    auto* text = objc_cast<NSString>(identifier);
    return static_cast<UITableView*>(self)->dequeueReusableCellWithIdentifier(text ? text->UTF8String() : std::string(), objc_cast<NSIndexPath>(path));
}
void deleteRowsOf(NSObject* self, SEL, NSObject* paths, long animation)
{
    static_cast<UITableView*>(self)->deleteRowsAtIndexPaths(objc_cast<NSArray>(paths), static_cast<UITableViewRowAnimation>(animation));
}
void insertRowsOf(NSObject* self, SEL, NSObject* paths, long animation)
{
    static_cast<UITableView*>(self)->insertRowsAtIndexPaths(objc_cast<NSArray>(paths), static_cast<UITableViewRowAnimation>(animation));
}
void moveRowOf(NSObject* self, SEL, NSObject* from, NSObject* to)
{
    static_cast<UITableView*>(self)->moveRowAtIndexPath(objc_cast<NSIndexPath>(from), objc_cast<NSIndexPath>(to));
}
Ref<NSObject> indexPathForCellOf(NSObject* self, SEL, NSObject* cell)
{
    return static_cast<UITableView*>(self)->indexPathForCell(objc_cast<UITableViewCell>(cell));
}
void registerClassOf(NSObject* self, SEL, Class* cls, NSObject* identifier)
{
    auto* text = objc_cast<NSString>(identifier);
    static_cast<UITableView*>(self)->registerClass(cls, text ? text->UTF8String() : std::string());
}
Ref<NSObject> indexPathForRowAtPointOf(NSObject* self, SEL, CGPoint point)
{
    return static_cast<UITableView*>(self)->indexPathForRowAtPoint(point);
}

using SetEditing = void (UITableView::*)(bool);

}

// Binds selectors to the methods above. Where a public C++ method sends its own selector, the Impl
// version is registered, so that the message ends there.
void UITableView::describe(objc::ClassBuilder<UITableView>& b)
{
    b.property<&UITableView::style>("style");
    b.property<&UITableView::dataSource, &UITableView::setDataSourceImpl>("dataSource", { .weak = true });
    b.method<&UITableView::setDelegateImpl>("setDelegate:");
    b.property<&UITableView::rowHeight, &UITableView::setRowHeight>("rowHeight");
    b.property<&UITableView::sectionHeaderHeight, &UITableView::setSectionHeaderHeight>("sectionHeaderHeight");
    b.property<&UITableView::sectionFooterHeight, &UITableView::setSectionFooterHeight>("sectionFooterHeight");
    b.property<&UITableView::allowsSelection, &UITableView::setAllowsSelection>("allowsSelection");
    b.property<&UITableView::allowsSelectionDuringEditing, &UITableView::setAllowsSelectionDuringEditing>("allowsSelectionDuringEditing");
    b.property<&UITableView::tableHeaderView, &UITableView::setTableHeaderView>("tableHeaderView");
    b.property<&UITableView::tableFooterView, &UITableView::setTableFooterView>("tableFooterView");
    // The cast picks the overload without the animated flag; the other one is registered
    // separately under setEditing:animated:.
    b.property<&UITableView::isEditing, static_cast<SetEditing>(&UITableView::setEditing)>("editing", { .getter = "isEditing" });
    b.getter<&UITableView::numberOfSections>("numberOfSections");
    b.getter<&UITableView::indexPathForSelectedRow>("indexPathForSelectedRow");
    b.getter<&UITableView::indexPathsForSelectedRows>("indexPathsForSelectedRows");
    b.getter<&UITableView::indexPathsForVisibleRows>("indexPathsForVisibleRows");
    b.getter<&UITableView::visibleCells>("visibleCells");
    b.method<&UITableView::reloadData>("reloadData");
    b.method("numberOfRowsInSection:", objc::imp(&numberOfRowsOf));
    b.method("cellForRowAtIndexPath:", objc::imp(&cellForRowOf));
    b.method("rectForRowAtIndexPath:", objc::imp(&rectForRowOf));
    b.method("indexPathForCell:", objc::imp(&indexPathForCellOf));
    b.method("indexPathForRowAtPoint:", objc::imp(&indexPathForRowAtPointOf));
    b.method("scrollToRowAtIndexPath:atScrollPosition:animated:", objc::imp(&scrollToRowOf));
    b.method("selectRowAtIndexPath:animated:scrollPosition:", objc::imp(&selectRowOf));
    b.method("deselectRowAtIndexPath:animated:", objc::imp(&deselectRowOf));
    b.method("setEditing:animated:", objc::imp(&setTableEditingOf));
    b.method("registerClass:forCellReuseIdentifier:", objc::imp(&registerClassOf));
    b.method("dequeueReusableCellWithIdentifier:", objc::imp(&dequeueOf));
    b.method("dequeueReusableCellWithIdentifier:forIndexPath:", objc::imp(&dequeueForPathOf));
    b.method("deleteRowsAtIndexPaths:withRowAnimation:", objc::imp(&deleteRowsOf));
    b.method("insertRowsAtIndexPaths:withRowAnimation:", objc::imp(&insertRowsOf));
    b.method("moveRowAtIndexPath:toIndexPath:", objc::imp(&moveRowOf));
}
