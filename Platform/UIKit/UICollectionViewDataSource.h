#pragma once

#include "NSIndexPath.h"
#include "ProtocolTable.h"

class UICollectionView;

// A collection's items. A cell answer that is not a UICollectionViewCell
// gives an empty item, so a faulty data source is never thrown over.
struct UICollectionViewDataSource {
    OBJC_PROTOCOL(UICollectionViewDataSource)
    virtual ~UICollectionViewDataSource() = default;

    virtual NSInteger collectionViewNumberOfItemsInSection(UICollectionView* collectionView, NSInteger section) = 0;
    virtual Ref<NSObject> collectionViewCellForItemAtIndexPath(UICollectionView* collectionView, NSIndexPath* indexPath) = 0;
    virtual NSInteger numberOfSectionsInCollectionView(UICollectionView*) { return 1; }

    using Self = UICollectionViewDataSource;
    using Methods = objc::ProtocolMethods<
        objc::Required<&Self::collectionViewNumberOfItemsInSection, "collectionView:numberOfItemsInSection:">,
        objc::Required<&Self::collectionViewCellForItemAtIndexPath, "collectionView:cellForItemAtIndexPath:">,
        objc::Optional<&Self::numberOfSectionsInCollectionView, "numberOfSectionsInCollectionView:">>;
};
