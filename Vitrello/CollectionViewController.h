#pragma once

#include "SupportedOS.h"
#include "UICollectionView.h"
#include "UIColor.h"
#include "UIViewController.h"

#include <vector>

// "UICollectionView": 56 cells of random colours; a selected cell takes a
// new colour while it stays visible. Needs system 6.0.
class CollectionViewController : public UIViewController, public SupportedOS {
    OBJC_CLASS(CollectionViewController, UIViewController)
public:
    static constexpr const char* minimumSystemVersion = "6.0";
    static constexpr const char* cellIdentifier = "bvCollectionViewCell";
    static constexpr size_t colourCount = 56;

    explicit CollectionViewController(std::string nibName = {});
    ~CollectionViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    bool doesCurrentDeviceOSSupportController() override;

    NSInteger numberOfSections(NSObject* collectionView);
    NSInteger numberOfItems(NSObject* collectionView, NSInteger section);
    Ref<NSObject> cellForItem(NSObject* collectionView, NSObject* indexPath);
    void didSelectItem(NSObject* collectionView, NSObject* indexPath);

    static Ref<UIColor> getRandomColor();

    static void describe(objc::ClassBuilder<CollectionViewController>& builder);

private:
    UIColor* storedColour(NSObject* indexPath) const;

    Ref<UICollectionView> m_collectionView;
    std::vector<std::vector<Ref<UIColor>>> m_dataArray;
};
