/*
 * Shows one page's number in a label. The number is fixed when the controller is made, and
 * viewDidLoad writes it out once the view has loaded.
 */
#include "PageControlPageViewController.h"

#include "ClassBuilder.h"
#include "RootViewController.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(PageControlPageViewController)

PageControlPageViewController::PageControlPageViewController(NSUInteger page)
    : UIViewController(RootViewController::nibNameForClass("PageControlPageViewController"))
    , m_page(page)
{
}

PageControlPageViewController::~PageControlPageViewController() = default;

void PageControlPageViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("Page Control");
    // Numbers count from zero, so the first page reads "Page: 0". The cast makes the argument fit
    // %lu whatever the width of NSUInteger.
    if (m_pageLabel)
        m_pageLabel->setText(objc::format("Page: %lu", static_cast<unsigned long>(m_page)));
}

void PageControlPageViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    // Only the label goes; m_page stays, so a view loaded again shows the same number.
    m_pageLabel = nullptr;
}

void PageControlPageViewController::describe(objc::ClassBuilder<PageControlPageViewController>& b)
{
    b.ivar<&PageControlPageViewController::m_pageLabel>("pageLabel");
}
