/*
 * Sets up a scroll view with a square content area, sized by device when the view loads. The
 * scroll view comes from the "scrollView" outlet, which is registered with the runtime and let go
 * when the view unloads.
 */
#include "ScrollViewViewController.h"

#include "ClassBuilder.h"
#include "UIDevice.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(ScrollViewViewController)
VITRELLO_SCREEN(ScrollViewViewController);

ScrollViewViewController::ScrollViewViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

ScrollViewViewController::~ScrollViewViewController() = default;

void ScrollViewViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    CGFloat side = UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad ? 1400 : 500;
    // The content measures 1400 by 1400 on an iPad and 500 by 500 elsewhere; an unconnected outlet
    // leaves just the title to set.
    if (m_scrollView)
        m_scrollView->setContentSize(CGSizeMake(side, side));
    setTitle("UIScrollView");
}

void ScrollViewViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_scrollView = nullptr;
}

void ScrollViewViewController::describe(objc::ClassBuilder<ScrollViewViewController>& b)
{
    b.adoptsProtocol("UIScrollViewDelegate");
    b.ivar<&ScrollViewViewController::m_scrollView>("scrollView");
}
