/*
 * Builds a cell whose content view is filled by a view from a layout, or logs the reason and
 * leaves the cell bare when the layout gives none.
 */
#include "BVCollectionCell.h"

#include "ClassBuilder.h"
#include "NSLog.h"
#include "RootViewController.h"
#include "UILayoutLoader.h"

OBJC_IMPLEMENT_CLASS(BVCollectionCell)

BVCollectionCell::BVCollectionCell(CGRect frame)
    : UICollectionViewCell(frame)
{
    Ref<NSError> error;
    Ref<UIView> content = UILayoutLoader::loadLayoutNamed(RootViewController::nibNameForClass("CollectionViewCell"), this, &error);
    if (!content) {
        NSLog("BVCollectionCell: a plain cell in place of the layout: %@", error ? error->localizedDescription() : std::string("unknown"));
        return;
    }
    // Fills the content view now; the mask keeps it filled when the cell is resized.
    content->setFrame(contentView()->bounds());
    content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    contentView()->addSubview(content.get());
    m_hasLayoutContent = true;
}

BVCollectionCell::~BVCollectionCell() = default;
