#pragma once

#include "UICollectionViewCell.h"

// The collection screen's cell, its content from the layout
// "CollectionViewCell" (or "CollectionViewCell-iPad" on a pad). A layout that
// is missing or broken leaves a plain cell, which still shows its colour.
class BVCollectionCell : public UICollectionViewCell {
    OBJC_CLASS(BVCollectionCell, UICollectionViewCell)
public:
    explicit BVCollectionCell(CGRect frame = CGRectZero);
    ~BVCollectionCell() override;

    // Whether the layout's content is in the cell.
    bool hasLayoutContent() const { return m_hasLayoutContent; }

    static void describe(objc::ClassBuilder<BVCollectionCell>&) { }

private:
    bool m_hasLayoutContent { false };
};
