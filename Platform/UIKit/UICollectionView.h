#pragma once

#include "NSIndexPath.h"
#include "UICollectionViewCell.h"
#include "UICollectionViewLayout.h"
#include "UIReuseQueue.h"
#include "UIScrollView.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

enum UICollectionViewScrollPosition : NSUInteger {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1 << 0,
    UICollectionViewScrollPositionCenteredVertically = 1 << 1,
    UICollectionViewScrollPositionBottom = 1 << 2,
    UICollectionViewScrollPositionLeft = 1 << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1 << 4,
    UICollectionViewScrollPositionRight = 1 << 5,
};

// A scrolling set of items placed by its layout. Counts come from the data
// source (cached until reloadData); only items on screen have cells, reused
// by identifier. Data-source and delegate calls go through the runtime.
// Index paths and scroll positions from outside are checked: a bad one is
// refused, never thrown over.
class UICollectionView : public UIScrollView {
    OBJC_CLASS(UICollectionView, UIScrollView)
public:
    explicit UICollectionView(CGRect frame = CGRectZero, UICollectionViewLayout* layout = nullptr);
    ~UICollectionView() override;

    UICollectionViewLayout* collectionViewLayout() const { return m_layout.get(); }
    void setCollectionViewLayout(UICollectionViewLayout* layout);
    void setCollectionViewLayout(UICollectionViewLayout* layout, bool animated);

    NSObject* dataSource() const { return m_dataSource.lock().get(); }
    // Sent through the runtime (`setDataSource:`); not retained.
    void setDataSource(NSObject* dataSource);
    void setDataSourceImpl(NSObject* dataSource);
    void setDelegateImpl(NSObject* delegate);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool value) { m_allowsSelection = value; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool value) { m_allowsMultipleSelection = value; }

    void registerClass(Class* cellClass, const std::string& identifier);
    Ref<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier, const NSIndexPath* indexPath);

    void reloadData();
    NSInteger numberOfSections();
    // 0 for a section out of range.
    NSInteger numberOfItemsInSection(NSInteger section);
    bool hasItemAtIndexPath(const NSIndexPath* indexPath);

    Ref<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath* indexPath);
    // Only items on screen have cells: nil for any other.
    UICollectionViewCell* cellForItemAtIndexPath(const NSIndexPath* indexPath);
    Ref<NSArray> visibleCells();
    Ref<NSArray> indexPathsForVisibleItems();
    Ref<NSIndexPath> indexPathForCell(const UICollectionViewCell* cell) const;
    Ref<NSIndexPath> indexPathForItemAtPoint(CGPoint point);

    // At most one vertical and one horizontal position; anything else is
    // refused, as is an item out of range (the call answers NO).
    static bool isValidScrollPosition(NSUInteger position);
    bool scrollToItemAtIndexPath(const NSIndexPath* indexPath, NSUInteger position, bool animated);
    void scrollToItemImpl(NSIndexPath* indexPath, NSUInteger position, bool animated);

    Ref<NSArray> indexPathsForSelectedItems() const;
    // Neither tells the delegate.
    bool selectItemAtIndexPath(const NSIndexPath* indexPath, bool animated, NSUInteger position);
    void selectItemImpl(NSIndexPath* indexPath, bool animated, NSUInteger position);
    void deselectItemAtIndexPath(const NSIndexPath* indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static void describe(objc::ClassBuilder<UICollectionView>& builder);

protected:
    void contentOffsetDidChange() override;

private:
    using Key = std::pair<NSInteger, NSInteger>;
    static Ref<NSIndexPath> pathFor(Key key);
    static std::optional<Key> keyFor(const NSIndexPath* indexPath);
    bool validKey(Key key);
    void ensureData();
    void loadData();
    void prepareLayout();
    void tile();
    void recycleAllCells();
    void setCellSelected(Key key, bool selected);
    void unhighlightTouched();
    void selectTapped(Key key);

    Ref<UICollectionViewLayout> m_layout;
    WeakPtr<NSObject> m_dataSource;
    std::vector<NSInteger> m_counts;
    std::map<Key, Ref<UICollectionViewCell>> m_visibleCells;
    UIReuseQueue<UICollectionViewCell> m_reusableCells;
    std::set<Key> m_selected;
    std::optional<Key> m_touched;
    bool m_allowsSelection { true };
    bool m_allowsMultipleSelection { false };
    bool m_needsReload { true };
    bool m_tiling { false };
};
