#pragma once

#include "UICollectionViewLayout.h"
#include "UIKitTypes.h"

#include <vector>

enum UICollectionViewScrollDirection : NSInteger {
    UICollectionViewScrollDirectionVertical = 0,
    UICollectionViewScrollDirectionHorizontal = 1,
};

// Items in lines: across the view and down for vertical scrolling, down the
// view and across for horizontal. Full lines spread their items over the
// width; the last line keeps the same spacing. The delegate's
// `collectionView:layout:sizeForItemAtIndexPath:` may size items one by one.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
    OBJC_CLASS(UICollectionViewFlowLayout, UICollectionViewLayout)
public:
    UICollectionViewFlowLayout() = default;

    CGSize itemSize() const { return m_itemSize; }
    void setItemSize(CGSize size);
    CGFloat minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(CGFloat spacing);
    CGFloat minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(CGFloat spacing);
    UIEdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(UIEdgeInsets inset);
    UICollectionViewScrollDirection scrollDirection() const { return m_scrollDirection; }
    void setScrollDirection(UICollectionViewScrollDirection direction);

    void prepareLayout() override;
    CGSize collectionViewContentSize() const override { return m_contentSize; }
    Ref<NSArray> layoutAttributesForElementsInRect(CGRect rect) const override;
    Ref<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath* indexPath) const override;

    static void describe(objc::ClassBuilder<UICollectionViewFlowLayout>& builder);

private:
    CGSize m_itemSize { 50, 50 };
    CGFloat m_minimumLineSpacing { 10 };
    CGFloat m_minimumInteritemSpacing { 10 };
    UIEdgeInsets m_sectionInset {};
    UICollectionViewScrollDirection m_scrollDirection { UICollectionViewScrollDirectionVertical };

    std::vector<std::vector<CGRect>> m_frames;
    CGSize m_contentSize {};
};
