/*
 * Scrolls through a row of pages and keeps a page control in step. A swipe reaches
 * scrollViewDidScroll, which turns the offset into a page, marks it in the control and loads it
 * with its neighbours. A tap on the control reaches changePage, which loads the same three and
 * starts an animated scroll; m_pageControlUsed then silences scrollViewDidScroll until an end
 * callback clears it. Pages are made when first needed and kept in m_viewControllers.
 */
#include "PageControlViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "VitrelloScreens.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(PageControlViewController)
VITRELLO_SCREEN(PageControlViewController);

PageControlViewController::PageControlViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

PageControlViewController::~PageControlViewController() = default;

void PageControlViewController::dealloc()
{
    // The scroll view does not retain its delegate, so it must not be left pointing at a
    // controller that is going away.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    UIViewController::dealloc();
}

void PageControlViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIPageControl");
    // Pages from an earlier load may still sit in the old scroll view. Kept here, they would have
    // a superview and never be added to the new one.
    m_viewControllers = {};
    if (m_scrollView) {
        CGSize size = m_scrollView->frame().size;
        m_scrollView->setPagingEnabled(true);
        // At a width of 320 the five pages take 1600. The height equals the frame's, so there is
        // nothing to scroll vertically.
        m_scrollView->setContentSize(CGSizeMake(size.width * pageCount, size.height));
        m_scrollView->setShowsHorizontalScrollIndicator(false);
        m_scrollView->setShowsVerticalScrollIndicator(false);
        m_scrollView->setScrollsToTop(false);
        m_scrollView->setDelegate(this);
    }
    if (m_pageControl) {
        m_pageControl->setNumberOfPages(pageCount);
        m_pageControl->setCurrentPage(0);
    }
    loadScrollViewWithPage(0);
    // The second page is ready before the first swipe, which shows part of it at once.
    loadScrollViewWithPage(1);
}

void PageControlViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    m_scrollView = nullptr;
    m_pageControl = nullptr;
}

void PageControlViewController::loadScrollViewWithPage(NSInteger page)
{
    // Callers ask for both neighbours without checking: page 0 asks for -1 and page 4 for 5, and
    // both end here.
    if (page < 0 || page >= pageCount)
        return;
    Ref<PageControlPageViewController>& controller = m_viewControllers[static_cast<size_t>(page)];
    if (!controller)
        controller = make<PageControlPageViewController>(static_cast<NSUInteger>(page));
    // A superview means that the page is already in place. This runs for every scroll callback, so
    // repeated calls must change nothing.
    if (!m_scrollView || controller->view()->superview())
        return;
    CGSize size = m_scrollView->frame().size;
    // Page 2 at a width of 320 starts at x = 640.
    controller->view()->setFrame(CGRectMake(size.width * static_cast<CGFloat>(page), 0, size.width, size.height));
    m_scrollView->addSubview(controller->view());
}

std::optional<NSInteger> PageControlViewController::pageForOffset(CGFloat x, CGFloat width)
{
    // Before layout the width can be zero; the division would not be a number.
    if (!(width > 0) || !std::isfinite(x))
        return std::nullopt;
    // The page changes when half of the next one shows. At a width of 320, an offset of 150 gives
    // floor(-10 / 320) + 1 = 0, and 170 gives floor(10 / 320) + 1 = 1.
    double page = std::floor((x - width / 2) / width) + 1;
    // Clamping comes before the cast, as a double too large for the integer type has no defined
    // result. One step past either end, -1 or 5, is allowed for a scroll that bounces;
    // loadScrollViewWithPage ignores such pages.
    return static_cast<NSInteger>(std::clamp(page, -1.0, static_cast<double>(pageCount)));
}

void PageControlViewController::scrollViewDidScroll(UIScrollView*)
{
    // The scrolling that a tap on the page control started is not a swipe.
    if (m_pageControlUsed || !m_scrollView)
        return;
    std::optional<NSInteger> page = pageForOffset(m_scrollView->contentOffset().x, m_scrollView->frame().size.width);
    if (!page)
        return;
    if (m_pageControl)
        m_pageControl->setCurrentPage(*page);
    // During a swipe two pages are partly visible, so both neighbours are loaded along with the
    // current page.
    loadScrollViewWithPage(*page - 1);
    loadScrollViewWithPage(*page);
    loadScrollViewWithPage(*page + 1);
}

void PageControlViewController::changePage(NSObject*)
{
    if (!m_pageControl || !m_scrollView)
        return;
    NSInteger page = m_pageControl->currentPage();
    loadScrollViewWithPage(page - 1);
    loadScrollViewWithPage(page);
    loadScrollViewWithPage(page + 1);
    CGSize size = m_scrollView->frame().size;
    m_scrollView->scrollRectToVisible(CGRectMake(size.width * static_cast<CGFloat>(page), 0, size.width, size.height), true);
    // The animation passes over the pages in between; without the flag each of them would be
    // marked in the page control on the way.
    m_pageControlUsed = true;
}

void PageControlViewController::scrollViewDidEndDecelerating(UIScrollView*)
{
    m_pageControlUsed = false;
}

// The scrolling that changePage: starts is animated and ends here, not with
// a deceleration; without this the next swipe would go unseen.
void PageControlViewController::scrollViewDidEndScrollingAnimation(UIScrollView*)
{
    m_pageControlUsed = false;
}

void PageControlViewController::describe(objc::ClassBuilder<PageControlViewController>& b)
{
    objc::adoptProtocol<UIScrollViewDelegate, &UIScrollViewDelegate::scrollViewDidScroll, &UIScrollViewDelegate::scrollViewDidEndDecelerating,
        &UIScrollViewDelegate::scrollViewDidEndScrollingAnimation>(b);
    b.method<&PageControlViewController::changePage>("changePage:");
    b.ivar<&PageControlViewController::m_scrollView>("scrollView");
    b.ivar<&PageControlViewController::m_pageControl>("pageControl");
}
