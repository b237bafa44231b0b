/*
 * Shows the name of the tapped tab bar item in a label. The tab bar reports a tap through its
 * delegate selector, and the item's tag, not its title, selects the name from a fixed list.
 */
#include "TabBarViewController.h"

#include "ClassBuilder.h"
#include "UITabBarItem.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(TabBarViewController)
VITRELLO_SCREEN(TabBarViewController);

TabBarViewController::TabBarViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

TabBarViewController::~TabBarViewController() = default;

void TabBarViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UITabBar");
}

void TabBarViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_label = nullptr;
}

void TabBarViewController::didSelectItem(NSObject*, NSObject* item)
{
    static const char* const names[] = { "Favorites", "More", "Item 3", "Item 4" };
    auto* tab = objc_cast<UITabBarItem>(item);
    // Tags start at 1 and the array at 0, so tag 3 shows names[2], "Item 3". Other tags leave the
    // label as it was.
    if (!tab || !m_label || tab->tag() < 1 || tab->tag() > 4)
        return;
    m_label->setText(names[tab->tag() - 1]);
}

void TabBarViewController::describe(objc::ClassBuilder<TabBarViewController>& b)
{
    b.adoptsProtocol("UITabBarDelegate");
    b.method<&TabBarViewController::didSelectItem>("tabBar:didSelectItem:");
    b.ivar<&TabBarViewController::m_label>("label");
}
