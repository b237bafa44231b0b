#pragma once

#include "NSIndexPath.h"
#include "UIReuseQueue.h"
#include "UIScrollView.h"
#include "UITableViewCell.h"
#include "UITableViewReorder.h"
#include "UITableViewRowGeometry.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class UITableViewHeaderFooterView;
class UITouch;

enum UITableViewStyle : NSInteger {
    UITableViewStylePlain = 0,
    UITableViewStyleGrouped = 1,
};

enum UITableViewScrollPosition : NSInteger {
    UITableViewScrollPositionNone = 0,
    UITableViewScrollPositionTop = 1,
    UITableViewScrollPositionMiddle = 2,
    UITableViewScrollPositionBottom = 3,
};

enum UITableViewRowAnimation : NSInteger {
    UITableViewRowAnimationFade = 0,
    UITableViewRowAnimationRight = 1,
    UITableViewRowAnimationLeft = 2,
    UITableViewRowAnimationTop = 3,
    UITableViewRowAnimationBottom = 4,
    UITableViewRowAnimationNone = 5,
    UITableViewRowAnimationMiddle = 6,
    UITableViewRowAnimationAutomatic = 100,
};

// A vertical list of sections of rows. Counts and heights come from the data
// source and delegate, kept as row geometry until reloadData; only rows on
// screen have cells, which are reused by identifier as rows scroll away.
// Every data-source and delegate call is a message through the runtime,
// optional ones only when answered. Index paths from outside are
// range-checked: a bad one is refused, never thrown over.
class UITableView : public UIScrollView {
    OBJC_CLASS(UITableView, UIScrollView)
public:
    explicit UITableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStylePlain);
    ~UITableView() override;

    UITableViewStyle style() const { return m_style; }
    // For tables made without arguments (layouts); reloads.
    void setStyle(UITableViewStyle style);

    NSObject* dataSource() const { return m_dataSource.lock().get(); }
    // Sent through the runtime (`setDataSource:`); not retained.
    void setDataSource(NSObject* dataSource);
    void setDataSourceImpl(NSObject* dataSource);
    void setDelegateImpl(NSObject* delegate);

    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    CGFloat sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(CGFloat height);
    CGFloat sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(CGFloat height);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool value) { m_allowsSelection = value; }
    bool allowsSelectionDuringEditing() const { return m_allowsSelectionDuringEditing; }
    void setAllowsSelectionDuringEditing(bool value) { m_allowsSelectionDuringEditing = value; }
    UIView* tableHeaderView() const { return m_tableHeaderView.get(); }
    void setTableHeaderView(UIView* view);
    UIView* tableFooterView() const { return m_tableFooterView.get(); }
    void setTableFooterView(UIView* view);

    // Asks the data source again for every count and shown cell.
    void reloadData();
    NSInteger numberOfSections();
    // 0 for a section out of range.
    NSInteger numberOfRowsInSection(NSInteger section);
    bool hasRowAtIndexPath(const NSIndexPath* indexPath);

    // Content coordinates; CGRectZero out of range.
    CGRect rectForSection(NSInteger section);
    CGRect rectForHeaderInSection(NSInteger section);
    CGRect rectForFooterInSection(NSInteger section);
    CGRect rectForRowAtIndexPath(const NSIndexPath* indexPath);
    Ref<NSIndexPath> indexPathForRowAtPoint(CGPoint point);
    Ref<NSIndexPath> indexPathForCell(const UITableViewCell* cell) const;
    Ref<NSArray> indexPathsForRowsInRect(CGRect rect);

    // Only rows on screen have cells: nil for any other row.
    UITableViewCell* cellForRowAtIndexPath(const NSIndexPath* indexPath);
    Ref<NSArray> visibleCells();
    Ref<NSArray> indexPathsForVisibleRows();
    UITableViewHeaderFooterView* headerViewForSection(NSInteger section) const;
    UITableViewHeaderFooterView* footerViewForSection(NSInteger section) const;

    Ref<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Makes a cell of the registered class when none waits for reuse.
    Ref<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier, const NSIndexPath* indexPath);
    void registerClass(Class* cellClass, const std::string& identifier);

    // Sent through the runtime. A position outside 0-3 or a row out of range
    // is refused (the call does nothing and answers NO).
    bool scrollToRowAtIndexPath(const NSIndexPath* indexPath, UITableViewScrollPosition position, bool animated);
    void scrollToRowImpl(NSIndexPath* indexPath, NSInteger position, bool animated);

    Ref<NSIndexPath> indexPathForSelectedRow() const;
    Ref<NSArray> indexPathsForSelectedRows() const;
    // Neither tells the delegate. A bad row or position is refused.
    bool selectRowAtIndexPath(const NSIndexPath* indexPath, bool animated, UITableViewScrollPosition position);
    void selectRowImpl(NSIndexPath* indexPath, bool animated, NSInteger position);
    void deselectRowAtIndexPath(const NSIndexPath* indexPath, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    void setEditing(bool editing, bool animated);
    void beginUpdates() { }
    void endUpdates() { }
    // The data source must already reflect the change; bad paths are refused.
    void deleteRowsAtIndexPaths(NSArray* indexPaths, UITableViewRowAnimation animation);
    void insertRowsAtIndexPaths(NSArray* indexPaths, UITableViewRowAnimation animation);
    void moveRowAtIndexPath(const NSIndexPath* from, const NSIndexPath* to);
    void reloadRowsAtIndexPaths(NSArray* indexPaths, UITableViewRowAnimation animation);

    // From the cells' private controls.
    void editControlTapped(UITableViewCell* cell);
    void deleteConfirmed(UITableViewCell* cell);
    void beginReorder(UITableViewCell* cell, UITouch* touch);
    void continueReorder(UITouch* touch);
    void endReorder(UITouch* touch, bool cancelled);
    bool isReordering() const { return m_reorder.isActive(); }

    void layoutSubviews() override;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;
    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static constexpr CGFloat defaultRowHeight = 44;

    static void describe(objc::ClassBuilder<UITableView>& builder);

protected:
    void contentOffsetDidChange() override;
    void dragDidEnd(UIPanGestureRecognizer* recognizer) override;

private:
    using Key = UITableViewRowGeometry::RowKey;

    void setHeight(CGFloat& field, CGFloat height);
    void ensureData();
    void loadData();
    bool validKey(Key key);
    static Ref<NSIndexPath> pathFor(Key key);
    static std::optional<Key> keyFor(const NSIndexPath* indexPath);
    void tile();
    void recycleAllCells();
    void recycle(Ref<UITableViewCell> cell);
    void configure(UITableViewCell* cell, Key key);
    void placeHeaders();
    Ref<UIView> makeHeaderFooter(NSInteger section, bool header);
    void updateContentSize();
    void structureChanged();
    void shiftSelection(const std::vector<Key>& removed, const std::vector<Key>& inserted);
    void hideDeleteConfirmation();
    UITableViewCell* cellForTouch(UITouch* touch);
    void selectTapped(Key key);
    CGPoint offsetFor(Key key, NSInteger position) const;

    UITableViewStyle m_style;
    WeakPtr<NSObject> m_dataSource;
    CGFloat m_rowHeight { defaultRowHeight };
    CGFloat m_sectionHeaderHeight;
    CGFloat m_sectionFooterHeight;
    bool m_allowsSelection { true };
    bool m_allowsSelectionDuringEditing { false };
    bool m_editing { false };
    bool m_needsReload { true };
    bool m_tiling { false };
    Ref<UIView> m_tableHeaderView;
    Ref<UIView> m_tableFooterView;

    UITableViewRowGeometry m_geometry;
    std::map<Key, Ref<UITableViewCell>> m_visibleCells;
    std::map<std::pair<NSInteger, bool>, Ref<UIView>> m_headerFooterViews;
    UIReuseQueue<UITableViewCell> m_reusableCells;
    std::optional<Key> m_selected;
    std::optional<Key> m_touched;
    UITableViewReorder m_reorder;
};
