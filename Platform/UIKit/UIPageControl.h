#pragma once

#include "UIControl.h"

// A row of dots, one per page, the current one marked. A tap on the left
// half goes back one page, on the right half on one page; when the page
// changed, value-changed goes out as the finger lifts.
class UIPageControl : public UIControl {
    OBJC_CLASS(UIPageControl, UIControl)
public:
    explicit UIPageControl(CGRect frame = CGRectZero);

    NSInteger numberOfPages() const { return m_numberOfPages; }
    // Negative counts are taken as 0; the current page stays in range.
    void setNumberOfPages(NSInteger count);
    NSInteger currentPage() const { return m_currentPage; }
    // Clamped to the pages.
    void setCurrentPage(NSInteger page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    UIColor* pageIndicatorTintColor() const { return m_pageIndicatorTintColor.get(); }
    void setPageIndicatorTintColor(UIColor* color);
    UIColor* currentPageIndicatorTintColor() const { return m_currentPageIndicatorTintColor.get(); }
    void setCurrentPageIndicatorTintColor(UIColor* color);

    CGSize sizeForNumberOfPages(NSInteger count) const;
    // Where the dot of a page sits, in the control's bounds.
    CGRect dotRect(NSInteger page) const;

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

    static constexpr CGFloat dotDiameter = 7;
    static constexpr CGFloat dotSpacing = 16;
    static void describe(objc::ClassBuilder<UIPageControl>& builder);

private:
    NSInteger m_numberOfPages { 0 };
    NSInteger m_currentPage { 0 };
    Ref<UIColor> m_pageIndicatorTintColor;
    Ref<UIColor> m_currentPageIndicatorTintColor;
    bool m_hidesForSinglePage { false };
};
