/*
 * Draws a centred row of dots and turns taps into page steps. The setters store a value and ask
 * for a redraw, and both page setters end in the same clamp, so the current page stays within the
 * count. Measuring and painting share sizeForNumberOfPages, so the fitted width and the drawn dots
 * agree.
 */
#include "UIPageControl.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"
#include "UITouch.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIPageControl)

UIPageControl::UIPageControl(CGRect frame)
    : UIControl(frame)
    , m_pageIndicatorTintColor(UIColor::colorWithWhite(0.8, 1))
    , m_currentPageIndicatorTintColor(UIColor::colorWithWhite(0.2, 1))
{
    setOpaque(false);
}

void UIPageControl::setNumberOfPages(NSInteger count)
{
    m_numberOfPages = std::max<NSInteger>(0, count);
    // Clamps the current page again, since the count may have shrunk: with page 4 of 5 current, a
    // count of 3 moves it to page 2.
    setCurrentPage(m_currentPage);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(NSInteger page)
{
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp is undefined
    // when the upper bound is below the lower.
    m_currentPage = std::clamp<NSInteger>(page, 0, std::max<NSInteger>(0, m_numberOfPages - 1));
    setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void UIPageControl::setPageIndicatorTintColor(UIColor* color)
{
    m_pageIndicatorTintColor = color;
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(UIColor* color)
{
    m_currentPageIndicatorTintColor = color;
    setNeedsDisplay();
}

CGSize UIPageControl::sizeForNumberOfPages(NSInteger count) const
{
    count = std::max<NSInteger>(0, count);
    // Spacing runs from one dot's left edge to the next: three pages need 2 * 16 + 7 = 39 points.
    return { count ? (count - 1) * dotSpacing + dotDiameter : 0, 37 };
}

CGSize UIPageControl::sizeThatFits(CGSize) const
{
    return sizeForNumberOfPages(m_numberOfPages);
}

CGRect UIPageControl::dotRect(NSInteger page) const
{
    CGRect bounds = this->bounds();
    CGFloat width = sizeForNumberOfPages(m_numberOfPages).width;
    // With bounds 100 wide and three pages, the dots start at 50 - 19.5 = 30.5, 46.5 and 62.5.
    CGFloat x = CGRectGetMidX(bounds) - width / 2 + page * dotSpacing;
    return CGRectMake(x, CGRectGetMidY(bounds) - dotDiameter / 2, dotDiameter, dotDiameter);
}

void UIPageControl::drawRect(CGRect)
{
    if (m_hidesForSinglePage && m_numberOfPages == 1)
        return;
    for (NSInteger page = 0; page < m_numberOfPages; ++page) {
        // A null tint leaves its dots undrawn, but they keep their place in the row.
        UIColor* color = page == m_currentPage ? m_currentPageIndicatorTintColor.get() : m_pageIndicatorTintColor.get();
        if (color)
            UIControlDrawing::fillOval(dotRect(page), color);
    }
}

void UIPageControl::endTrackingWithTouch(UITouch* touch, UIEvent*)
{
    if (!isTouchInside())
        return;
    NSInteger page = m_currentPage + (touch->locationInView(this).x < CGRectGetMidX(bounds()) ? -1 : 1);
    // A tap past either end changes nothing and sends no event; the pages do not wrap round.
    if (page < 0 || page >= m_numberOfPages)
        return;
    // The page is set before the actions go out, so a target that reads currentPage gets the new
    // one.
    setCurrentPage(page);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIPageControl::describe(objc::ClassBuilder<UIPageControl>& b)
{
    b.property<&UIPageControl::numberOfPages, &UIPageControl::setNumberOfPages>("numberOfPages");
    b.property<&UIPageControl::currentPage, &UIPageControl::setCurrentPage>("currentPage");
    b.property<&UIPageControl::hidesForSinglePage, &UIPageControl::setHidesForSinglePage>("hidesForSinglePage");
    b.property<&UIPageControl::pageIndicatorTintColor, &UIPageControl::setPageIndicatorTintColor>("pageIndicatorTintColor");
    b.property<&UIPageControl::currentPageIndicatorTintColor, &UIPageControl::setCurrentPageIndicatorTintColor>("currentPageIndicatorTintColor");
    b.method<&UIPageControl::sizeForNumberOfPages>("sizeForNumberOfPages:");
}
