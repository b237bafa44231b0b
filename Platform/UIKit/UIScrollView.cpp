#include "UIScrollView.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "MessageSend.h"
#include "NSTimer.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIScrollView)

namespace {

constexpr double frameInterval = 1.0 / 60;

}

UIScrollView::UIScrollView(CGRect frame)
    : UIView(frame)
    , m_pan(make<UIPanGestureRecognizer>(this, "handlePan:"_sel))
{
    setClipsToBounds(true);
    addGestureRecognizer(m_pan.get());
}

UIScrollView::~UIScrollView()
{
    stopAnimation();
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    stopAnimation();
    moveTo(offset);
}

void UIScrollView::moveTo(CGPoint offset)
{
    CGRect bounds = this->bounds();
    if (bounds.origin == offset)
        return;
    bounds.origin = offset;
    UIView::setBounds(bounds);
    contentOffsetDidChange();
    tellDelegate("scrollViewDidScroll:");
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated)
{
    msgSend(this, "setContentOffset:animated:"_sel, offset, animated);
}

void UIScrollView::setContentOffsetImpl(CGPoint offset, bool animated)
{
    if (!animated) {
        stopAnimation();
        setContentOffset(offset);
        return;
    }
    animateTo(clamped(offset), false);
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated)
{
    msgSend(this, "scrollRectToVisible:animated:"_sel, rect, animated);
}

void UIScrollView::scrollRectToVisibleImpl(CGRect rect, bool animated)
{
    rect = CGRectStandardize(rect);
    if (CGRectIsNull(rect) || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width)
        || !std::isfinite(rect.size.height))
        return;
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    // Per axis: the nearer edge comes into view; a rect larger than the view
    // shows its start.
    auto axis = [](CGFloat current, CGFloat visible, CGFloat start, CGFloat length) {
        if (start < current || length > visible)
            return start;
        if (start + length > current + visible)
            return start + length - visible;
        return current;
    };
    CGPoint target = clamped({ axis(offset.x, size.width, rect.origin.x, rect.size.width), axis(offset.y, size.height, rect.origin.y, rect.size.height) });
    if (target == offset)
        return;
    if (animated)
        animateTo(target, false);
    else
        setContentOffsetImpl(target, false);
}

void UIScrollView::setContentSize(CGSize size)
{
    m_contentSize = size;
}

void UIScrollView::setContentInset(UIEdgeInsets inset)
{
    m_contentInset = inset;
}

CGPoint UIScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

CGPoint UIScrollView::maximumContentOffset() const
{
    CGPoint minimum = minimumContentOffset();
    CGSize size = bounds().size;
    return { std::max(minimum.x, m_contentSize.width + m_contentInset.right - size.width),
        std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - size.height) };
}

CGPoint UIScrollView::clamped(CGPoint offset) const
{
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    return { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
}

void UIScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    m_pan->setEnabled(enabled);
}

void UIScrollView::setBounces(bool bounces) { m_bounces = bounces; }
void UIScrollView::setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
void UIScrollView::setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
void UIScrollView::setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
void UIScrollView::setDirectionalLockEnabled(bool enabled) { m_directionalLockEnabled = enabled; }
void UIScrollView::setScrollsToTop(bool value) { m_scrollsToTop = value; }
void UIScrollView::setShowsHorizontalScrollIndicator(bool value) { m_showsHorizontalScrollIndicator = value; }
void UIScrollView::setShowsVerticalScrollIndicator(bool value) { m_showsVerticalScrollIndicator = value; }
void UIScrollView::setDelaysContentTouches(bool value) { m_delaysContentTouches = value; }
void UIScrollView::setCanCancelContentTouches(bool value) { m_canCancelContentTouches = value; }

void UIScrollView::flashScrollIndicators()
{
}

void UIScrollView::setZoomScale(CGFloat scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_zoomScale = std::clamp(scale, std::min(m_minimumZoomScale, m_maximumZoomScale), std::max(m_minimumZoomScale, m_maximumZoomScale));
}

void UIScrollView::setMinimumZoomScale(CGFloat scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_minimumZoomScale = scale;
}

void UIScrollView::setMaximumZoomScale(CGFloat scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_maximumZoomScale = scale;
}

void UIScrollView::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UIScrollView::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UIScrollView::tellDelegate(const char* selector)
{
    Ref<NSObject> delegate = m_delegate.lock();
    SEL sel = sel_registerName(selector);
    if (delegate && delegate->respondsToSelector(sel))
        msgSend(delegate.get(), sel, static_cast<NSObject*>(this));
}

void UIScrollView::animateTo(CGPoint target, bool decelerating)
{
    stopAnimation();
    if (target == contentOffset()) {
        if (decelerating) {
            m_decelerating = false;
            tellDelegate("scrollViewDidEndDecelerating:");
        }
        return;
    }
    m_decelerating = decelerating;
    m_animationFrom = contentOffset();
    m_animationTo = target;
    m_animationStart = Clock::current().now();
    WeakPtr<UIScrollView> weak(this);
    m_animationTimer = NSTimer::scheduledTimerWithTimeInterval(frameInterval, true, [weak](NSTimer* timer) {
        if (Ref<UIScrollView> self = weak.lock())
            self->animationStep();
        else
            timer->invalidate();
    });
}

void UIScrollView::animationStep()
{
    Ref<UIScrollView> keep(this);
    double t = std::clamp((Clock::current().now() - m_animationStart) / animationDuration, 0.0, 1.0);
    // Ease out: fast at first, settling at the end.
    double eased = 1 - std::pow(1 - t, 3);
    CGPoint from = m_animationFrom, to = m_animationTo;
    bool done = t >= 1;
    if (done)
        stopAnimation();
    moveTo(done ? to : CGPoint { from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased });
    if (!done)
        return;
    if (m_decelerating) {
        m_decelerating = false;
        tellDelegate("scrollViewDidEndDecelerating:");
    } else {
        tellDelegate("scrollViewDidEndScrollingAnimation:");
    }
}

void UIScrollView::stopAnimation()
{
    if (Ref<NSTimer> timer = std::move(m_animationTimer))
        timer->invalidate();
}

CGPoint UIScrollView::dragTranslation(UIPanGestureRecognizer* recognizer) const
{
    // Measured from where the finger started, so the final lift counts as
    // well as the moves that the recognizer reported.
    CGPoint location = recognizer->locationInView(nullptr);
    CGPoint moved { location.x - m_dragOrigin.x, location.y - m_dragOrigin.y };
    UIWindow* window = this->window();
    if (!window)
        return moved;
    CGPoint end = convertPointFromView(moved, window);
    CGPoint origin = convertPointFromView(CGPointZero, window);
    return { end.x - origin.x, end.y - origin.y };
}

void UIScrollView::handlePanMove(UIPanGestureRecognizer* recognizer)
{
    if (!m_dragging)
        return;
    CGPoint translation = dragTranslation(recognizer);
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    // An axis whose content fits does not move unless told to bounce;
    // past either end a bouncing view follows the finger at half speed.
    auto axis = [this](CGFloat start, CGFloat moved, CGFloat low, CGFloat high, bool scrollable) {
        if (!scrollable)
            return start;
        CGFloat wanted = start - moved;
        if (wanted < low)
            return m_bounces ? low - (low - wanted) / 2 : low;
        if (wanted > high)
            return m_bounces ? high + (wanted - high) / 2 : high;
        return wanted;
    };
    bool horizontal = maximum.x > minimum.x || (m_bounces && m_alwaysBounceHorizontal);
    bool vertical = maximum.y > minimum.y || (m_bounces && m_alwaysBounceVertical);
    moveTo({ axis(m_dragStart.x, translation.x, minimum.x, maximum.x, horizontal),
        axis(m_dragStart.y, translation.y, minimum.y, maximum.y, vertical) });
}

void UIScrollView::handlePan(UIPanGestureRecognizer* recognizer)
{
    Ref<UIScrollView> keep(this);
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        stopAnimation();
        m_decelerating = false;
        m_dragging = true;
        m_dragStart = contentOffset();
        // The recognizer begins some way into the move; that part counts.
        m_dragOrigin = recognizer->locationInView(nullptr);
        m_dragOrigin.x -= recognizer->translationInView(nullptr).x;
        m_dragOrigin.y -= recognizer->translationInView(nullptr).y;
        tellDelegate("scrollViewWillBeginDragging:");
        [[fallthrough]];
    case UIGestureRecognizerStateChanged:
        handlePanMove(recognizer);
        return;
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled: {
        if (!m_dragging)
            return;
        // The lifting finger may have moved since the last change.
        handlePanMove(recognizer);
        m_dragging = false;
        dragDidEnd(recognizer);
        CGPoint target = clamped(contentOffset());
        if (m_pagingEnabled) {
            CGSize page = bounds().size;
            auto snap = [](CGFloat value, CGFloat length) { return length > 0 ? std::round(value / length) * length : value; };
            target = clamped({ snap(target.x, page.width), snap(target.y, page.height) });
        }
        bool decelerate = target != contentOffset();
        Ref<NSObject> delegate = m_delegate.lock();
        SEL endDragging = "scrollViewDidEndDragging:willDecelerate:"_sel;
        if (delegate && delegate->respondsToSelector(endDragging))
            msgSend(delegate.get(), endDragging, static_cast<NSObject*>(this), decelerate);
        if (decelerate) {
            tellDelegate("scrollViewWillBeginDecelerating:");
            animateTo(target, true);
        }
        return;
    }
    default:
        return;
    }
}

namespace {

using SetOffset = void (UIScrollView::*)(CGPoint);

void setBoundsOf(NSObject* self, SEL, CGRect bounds)
{
    // The origin is the content offset: moving it scrolls.
    auto* scrollView = static_cast<UIScrollView*>(self);
    CGPoint offset = bounds.origin;
    bounds.origin = scrollView->contentOffset();
    scrollView->setBounds(bounds);
    scrollView->setContentOffset(offset);
}

}

void UIScrollView::describe(objc::ClassBuilder<UIScrollView>& b)
{
    b.property<&UIScrollView::contentOffset, static_cast<SetOffset>(&UIScrollView::setContentOffset)>("contentOffset");
    b.property<&UIScrollView::contentSize, &UIScrollView::setContentSize>("contentSize");
    b.property<&UIScrollView::contentInset, &UIScrollView::setContentInset>("contentInset");
    b.property<&UIScrollView::isScrollEnabled, &UIScrollView::setScrollEnabled>("scrollEnabled", { .getter = "isScrollEnabled" });
    b.property<&UIScrollView::bounces, &UIScrollView::setBounces>("bounces");
    b.property<&UIScrollView::alwaysBounceVertical, &UIScrollView::setAlwaysBounceVertical>("alwaysBounceVertical");
    b.property<&UIScrollView::alwaysBounceHorizontal, &UIScrollView::setAlwaysBounceHorizontal>("alwaysBounceHorizontal");
    b.property<&UIScrollView::isPagingEnabled, &UIScrollView::setPagingEnabled>("pagingEnabled", { .getter = "isPagingEnabled" });
    b.property<&UIScrollView::isDirectionalLockEnabled, &UIScrollView::setDirectionalLockEnabled>("directionalLockEnabled", { .getter = "isDirectionalLockEnabled" });
    b.property<&UIScrollView::scrollsToTop, &UIScrollView::setScrollsToTop>("scrollsToTop");
    b.property<&UIScrollView::showsHorizontalScrollIndicator, &UIScrollView::setShowsHorizontalScrollIndicator>("showsHorizontalScrollIndicator");
    b.property<&UIScrollView::showsVerticalScrollIndicator, &UIScrollView::setShowsVerticalScrollIndicator>("showsVerticalScrollIndicator");
    b.property<&UIScrollView::delaysContentTouches, &UIScrollView::setDelaysContentTouches>("delaysContentTouches");
    b.property<&UIScrollView::canCancelContentTouches, &UIScrollView::setCanCancelContentTouches>("canCancelContentTouches");
    b.property<&UIScrollView::zoomScale, &UIScrollView::setZoomScale>("zoomScale");
    b.property<&UIScrollView::minimumZoomScale, &UIScrollView::setMinimumZoomScale>("minimumZoomScale");
    b.property<&UIScrollView::maximumZoomScale, &UIScrollView::setMaximumZoomScale>("maximumZoomScale");
    b.property<&UIScrollView::isZooming>("zooming", { .getter = "isZooming" });
    b.property<&UIScrollView::isZoomBouncing>("zoomBouncing", { .getter = "isZoomBouncing" });
    b.property<&UIScrollView::isTracking>("tracking", { .getter = "isTracking" });
    b.property<&UIScrollView::isDragging>("dragging", { .getter = "isDragging" });
    b.property<&UIScrollView::isDecelerating>("decelerating", { .getter = "isDecelerating" });
    b.property<&UIScrollView::delegate, &UIScrollView::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UIScrollView::panGestureRecognizer>("panGestureRecognizer");
    b.method<&UIScrollView::setContentOffsetImpl>("setContentOffset:animated:");
    b.method<&UIScrollView::scrollRectToVisibleImpl>("scrollRectToVisible:animated:");
    b.method<&UIScrollView::handlePan>("handlePan:");
    b.method<&UIScrollView::flashScrollIndicators>("flashScrollIndicators");
    b.method("setBounds:", objc::imp(&setBoundsOf));
}
