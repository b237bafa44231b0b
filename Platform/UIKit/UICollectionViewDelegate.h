/*
 * Lists the optional questions and notices a collection puts to its delegate, giving each a C++
 * default body and pairing it with its selector string in a Methods table. The highlight and
 * selection questions default to true and the notices do nothing, so a C++ delegate that overrides
 * nothing permits them. The second protocol extends the first with one sizing question, which the
 * flow layout sends only after checking that the delegate answers it.
 */
#pragma once

#include "NSIndexPath.h"
#include "ProtocolTable.h"
#include "UIScrollViewDelegate.h"

// Declarations are enough here, since the signatures below use these classes only through
// pointers.
class UICollectionView;
class UICollectionViewCell;
class UICollectionViewLayout;

// A collection's highlighting and selection choices; every method optional.
struct UICollectionViewDelegate : UIScrollViewDelegate {
    OBJC_PROTOCOL(UICollectionViewDelegate)

    virtual void collectionViewWillDisplayCell(UICollectionView*, UICollectionViewCell*, NSIndexPath*) { }
    virtual bool collectionViewShouldHighlightItemAtIndexPath(UICollectionView*, NSIndexPath*) { return true; }
    virtual void collectionViewDidHighlightItemAtIndexPath(UICollectionView*, NSIndexPath*) { }
    virtual void collectionViewDidUnhighlightItemAtIndexPath(UICollectionView*, NSIndexPath*) { }
    // This answer and the deselect one below are separate, so a delegate can allow an item to be
    // selected while refusing to let it go.
    virtual bool collectionViewShouldSelectItemAtIndexPath(UICollectionView*, NSIndexPath*) { return true; }
    virtual bool collectionViewShouldDeselectItemAtIndexPath(UICollectionView*, NSIndexPath*) { return true; }
    virtual void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath*) { }
    virtual void collectionViewDidDeselectItemAtIndexPath(UICollectionView*, NSIndexPath*) { }

    using Self = UICollectionViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::collectionViewWillDisplayCell, "collectionView:willDisplayCell:forItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewShouldHighlightItemAtIndexPath, "collectionView:shouldHighlightItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewDidHighlightItemAtIndexPath, "collectionView:didHighlightItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewDidUnhighlightItemAtIndexPath, "collectionView:didUnhighlightItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewShouldSelectItemAtIndexPath, "collectionView:shouldSelectItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewShouldDeselectItemAtIndexPath, "collectionView:shouldDeselectItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewDidSelectItemAtIndexPath, "collectionView:didSelectItemAtIndexPath:">,
        objc::Optional<&Self::collectionViewDidDeselectItemAtIndexPath, "collectionView:didDeselectItemAtIndexPath:">>;
};

// The flow layout's question to the collection's delegate.
struct UICollectionViewDelegateFlowLayout : UICollectionViewDelegate {
    // The flow layout checks for the method before sending it, so a delegate without it gets the
    // layout's own item size, not the CGSizeZero below. A zero size actually returned by a
    // delegate counts as usable and gives an item with no area.
    OBJC_PROTOCOL(UICollectionViewDelegateFlowLayout)

    virtual CGSize collectionViewLayoutSizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, NSIndexPath*) { return CGSizeZero; }

    using Self = UICollectionViewDelegateFlowLayout;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::collectionViewLayoutSizeForItemAtIndexPath, "collectionView:layout:sizeForItemAtIndexPath:">>;
};
