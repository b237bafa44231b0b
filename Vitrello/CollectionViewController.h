/*
 * Declares a screen that is its own data source and delegate for the collection view it holds. The
 * data source methods read an array of colours that is empty until the view has loaded, so they
 * report no sections before then.
 */
#pragma once

#include "SupportedOS.h"
#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UIColor.h"
#include "UIViewController.h"

#include <vector>

// "UICollectionView": 56 cells of random colours; a selected cell takes a
// new colour while it stays visible. Needs system 6.0.
class CollectionViewController : public UIViewController, public SupportedOS, public UICollectionViewDataSource, public UICollectionViewDelegate {
    OBJC_CLASS(CollectionViewController, UIViewController)
public:
    static constexpr const char* minimumSystemVersion = "6.0";
    // Registration and dequeuing share this constant and must use the same string.
    static constexpr const char* cellIdentifier = "bvCollectionViewCell";
    static constexpr size_t colourCount = 56;

    explicit CollectionViewController(std::string nibName = {});
    ~CollectionViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    bool doesCurrentDeviceOSSupportController() override;

    NSInteger numberOfSectionsInCollectionView(UICollectionView* collectionView) override;
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView* collectionView, NSInteger section) override;
    Ref<NSObject> collectionViewCellForItemAtIndexPath(UICollectionView* collectionView, NSIndexPath* indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* collectionView, NSIndexPath* indexPath) override;

    static Ref<UIColor> getRandomColor();

    static void describe(objc::ClassBuilder<CollectionViewController>& builder);

private:
    // The pointer is borrowed from m_dataArray and holds only until viewDidLoad replaces the
    // array; null when the path is null or out of range.
    UIColor* storedColour(NSIndexPath* path) const;

    Ref<UICollectionView> m_collectionView;
    // Indexed by section, then by item.
    std::vector<std::vector<Ref<UIColor>>> m_dataArray;
};
