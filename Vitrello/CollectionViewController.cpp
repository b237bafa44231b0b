/*
 * Fills a collection view with coloured cells. viewDidLoad makes the colours before it sets up the
 * collection view, and the data source methods then answer from that stored array, checking each
 * index against it. A selection recolours the visible cell alone and leaves the array as it was,
 * so the array decides what a cell shows whenever it is handed out again.
 */
#include "CollectionViewController.h"

#include "BVCollectionCell.h"
#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "NSIndexPath.h"
#include "UICollectionViewFlowLayout.h"
#include "UIDevice.h"
#include "VitrelloScreens.h"

#include <random>

OBJC_IMPLEMENT_CLASS(CollectionViewController)
VITRELLO_SCREEN(CollectionViewController);

CollectionViewController::CollectionViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

CollectionViewController::~CollectionViewController() = default;

bool CollectionViewController::doesCurrentDeviceOSSupportController()
{
    return deviceSystemVersionIsAtLeast(minimumSystemVersion);
}

Ref<UIColor> CollectionViewController::getRandomColor()
{
    // Static, so the generator is seeded once and later calls carry on its sequence.
    static std::mt19937 random { std::random_device {}() };
    unsigned r1 = random(), r2 = random(), r3 = random();
    // The hue covers the whole circle, from 0 to 255/256. Saturation and brightness stay between
    // 0.5 and just under 1, which avoids grey and dark colours: low bits of 64 give 64/256 + 0.5 =
    // 0.75.
    CGFloat hue = static_cast<CGFloat>(r1 & 255) / 256;
    CGFloat saturation = static_cast<CGFloat>(r2 & 127) / 256 + 0.5;
    CGFloat brightness = static_cast<CGFloat>(r3 & 127) / 256 + 0.5;
    return UIColor::colorWithHue(hue, saturation, brightness, 1.0);
}

void CollectionViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::whiteColor().get());
    std::vector<Ref<UIColor>> colours;
    for (size_t i = 0; i < colourCount; ++i)
        colours.push_back(getRandomColor());
    // The braces make the list of colours the single section of the outer array. A view loaded
    // again gets new colours.
    m_dataArray = { std::move(colours) };
    if (m_collectionView) {
        // The identifier has to be registered before the data source dequeues a cell with it.
        m_collectionView->registerClass(BVCollectionCell::staticClass(), cellIdentifier);
        auto layout = make<UICollectionViewFlowLayout>();
        CGFloat side = UIDevice::currentDevice()->userInterfaceIdiom() != UIUserInterfaceIdiomPhone ? 182 : 70;
        layout->setItemSize(CGSizeMake(side, side));
        layout->setScrollDirection(UICollectionViewScrollDirectionVertical);
        m_collectionView->setCollectionViewLayout(layout.get());
    }
    setTitle("UICollectionView");
}

void CollectionViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_collectionView = nullptr;
}

NSInteger CollectionViewController::numberOfSectionsInCollectionView(UICollectionView*)
{
    // Zero until viewDidLoad has run, one afterwards.
    return static_cast<NSInteger>(m_dataArray.size());
}

NSInteger CollectionViewController::collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger section)
{
    if (section < 0 || static_cast<size_t>(section) >= m_dataArray.size())
        return 0;
    return static_cast<NSInteger>(m_dataArray[static_cast<size_t>(section)].size());
}

UIColor* CollectionViewController::storedColour(NSIndexPath* path) const
{
    // Sections and items outside the array give null; the negative test comes before the cast to
    // an unsigned type.
    if (!path || path->section() < 0 || static_cast<size_t>(path->section()) >= m_dataArray.size())
        return nullptr;
    auto& colours = m_dataArray[static_cast<size_t>(path->section())];
    if (path->item() < 0 || static_cast<size_t>(path->item()) >= colours.size())
        return nullptr;
    return colours[static_cast<size_t>(path->item())].get();
}

Ref<NSObject> CollectionViewController::collectionViewCellForItemAtIndexPath(UICollectionView* collection, NSIndexPath* indexPath)
{
    if (!collection)
        return nullptr;
    Ref<UICollectionViewCell> cell = collection->dequeueReusableCellWithReuseIdentifier(cellIdentifier, indexPath);
    // A reused cell may still have the colour of another item or of a selection, so the colour is
    // set each time.
    cell->setBackgroundColor(storedColour(indexPath));
    return cell;
}

void CollectionViewController::collectionViewDidSelectItemAtIndexPath(UICollectionView* collection, NSIndexPath* indexPath)
{
    if (!collection)
        return;
    // Only the cell on screen changes; the stored colour comes back when it is shown again.
    if (UICollectionViewCell* cell = collection->cellForItemAtIndexPath(indexPath))
        cell->setBackgroundColor(getRandomColor().get());
}

void CollectionViewController::describe(objc::ClassBuilder<CollectionViewController>& b)
{
    // One object serves as both delegate and data source, and each protocol is declared to the
    // runtime separately.
    objc::adoptProtocol<UICollectionViewDelegate, &UICollectionViewDelegate::collectionViewDidSelectItemAtIndexPath>(b);
    objc::adoptProtocol<UICollectionViewDataSource, &UICollectionViewDataSource::numberOfSectionsInCollectionView>(b);
    b.adoptsProtocol(SupportedOS::protocolName());
    b.ivar<&CollectionViewController::m_collectionView>("collectionView");
}
