/*
 * Runs the app's opening menu, from the list of entries to the pushed screen. A static table pairs
 * each entry's text with a class name; loading the view copies it into two members that share one
 * row numbering, the first feeding the cells and the second the selection. A tapped row leads from
 * class name to screen record, then to a new controller, which is pushed on the navigation stack
 * unless it reports that the device's system cannot run it.
 */
#include "RootViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "NSLog.h"
#include "SupportedOS.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIDevice.h"
#include "UILabel.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(RootViewController)

namespace {

constexpr const char* cellIdentifier = "TestsTableIdentifier";

}

RootViewController::RootViewController() = default;
RootViewController::~RootViewController() = default;

const std::vector<std::pair<std::string, std::string>>& RootViewController::menu()
{
    // Built once, on the first call, so the returned reference stays valid for later callers. The
    // position in this list is the table row: row 3 is UIStepper and opens StepperViewController.
    static const std::vector<std::pair<std::string, std::string>> entries {
        { "UIButton", "ButtonDemoViewController" },
        { "UISlider", "SlidersViewController" },
        { "UISwitch", "SwitchesViewController" },
        { "UIStepper", "StepperViewController" },
        { "UITextField", "TextFieldsViewController" },
        { "UITextView", "TextViewViewController" },
        { "UISearchBar", "SearchBarViewController" },
        { "UISegmentedControl", "SegmentedControlViewController" },
        { "UIToolbar", "ToolBarViewController" },
        { "UITabBar", "TabBarViewController" },
        { "UIPageControl", "PageControlViewController" },
        { "UIDatePicker", "DatePickerViewController" },
        { "UIPickerView", "PickerViewController" },
        { "UITableView", "TableViewViewController" },
        { "UICollectionView", "CollectionViewController" },
        { "UIScrollView", "ScrollViewViewController" },
        { "UIScrollView w/Image", "ImageScrollViewController" },
        { "UIImageView", "ImageViewController" },
        { "UIWebView", "WebViewDemoController" },
        { "UIGestureRecognizers", "GestureViewController" },
        { "WKWebViewController", "WKWebViewController" },
    };
    return entries;
}

void RootViewController::viewDidLoad()
{
    UITableViewController::viewDidLoad();
    // Cleared first because the names are appended; if the view loaded a second time, the 21 rows
    // would otherwise become 42 and no longer line up with the controllers.
    m_menuItems.clear();
    for (auto& [name, className] : menu())
        m_menuItems.push_back(name);
    m_menuItemControllers = menu();
    setTitle("Vitrello");
    auto about = make<UIBarButtonItem>("About", UIBarButtonItemStyleBordered, this, "showAbout:"_sel);
    navigationItem()->setRightBarButtonItem(about.get());
}

void RootViewController::showAbout(NSObject*)
{
    auto alert = make<UIAlertView>("About", std::string("Corvanta Demo Program\nVersion ") + aboutVersion, this, "OK", std::vector<std::string> {});
    alert->show();
}

NSInteger RootViewController::tableViewNumberOfRowsInSection(UITableView*, NSInteger)
{
    return static_cast<NSInteger>(m_menuItems.size());
}

Ref<NSObject> RootViewController::tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* path)
{
    if (!table || !path)
        return nullptr;
    NSInteger row = path->row();
    // The sign test comes before the cast, since a negative row cast to size_t would become a huge
    // index. An unknown row still gets a cell, with empty text.
    bool known = row >= 0 && static_cast<size_t>(row) < m_menuItems.size();
    Ref<UITableViewCell> cell = vitrelloTableCell(table, cellIdentifier, known ? m_menuItems[static_cast<size_t>(row)] : std::string());
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    return cell;
}

std::string RootViewController::nibNameForClass(const std::string& className)
{
    // On an iPad "StepperViewController" becomes "StepperViewController-iPad"; other devices use
    // the class name unchanged.
    return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad ? className + "-iPad" : className;
}

void RootViewController::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath* path)
{
    if (!path || path->row() < 0 || static_cast<size_t>(path->row()) >= m_menuItemControllers.size())
        return;
    const auto& [name, className] = m_menuItemControllers[static_cast<size_t>(path->row())];
    const VitrelloScreen* screen = vitrelloScreenNamed(className);
    // The class names in the menu are plain text that the compiler cannot check, so a misspelt or
    // unregistered one ends here with a log line and no navigation.
    if (!screen) {
        NSLog("Vitrello: no screen class named %@", className);
        return;
    }
    Ref<UIViewController> controller = screen->make(screen->loadsNib ? nibNameForClass(className) : std::string());
    // A controller that is not a SupportedOS gives a null cast and goes straight to the push. The
    // question is a virtual call, so the controller has to be built before it can be asked; if it
    // answers no, the local reference is dropped and the menu stays in place.
    if (auto* supported = dynamic_cast<SupportedOS*>(controller.get()); supported && !supported->doesCurrentDeviceOSSupportController()) {
        auto alert = make<UIAlertView>("Unsupported iOS Version", "Your device's current version of iOS does not support " + name + ".", nullptr, "OK", std::vector<std::string> {});
        alert->show();
        return;
    }
    navigationController()->pushViewController(controller.get(), true);
}

void RootViewController::describe(objc::ClassBuilder<RootViewController>& b)
{
    objc::adoptProtocol<UITableViewDataSource>(b);
    objc::adoptProtocol<UITableViewDelegate, &UITableViewDelegate::tableViewDidSelectRowAtIndexPath>(b);
    b.method<&RootViewController::showAbout>("showAbout:");
}
