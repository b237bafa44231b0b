/*
 * Scrolls by moving the view's own bounds origin, which is the content offset. Drags, animations,
 * zooming and direct sets all reach moveTo, which tells the delegate. A pan runs through
 * handlePan; on lifting, settleTarget picks the resting place and animateTo starts a timer whose
 * ticks call animationStep. A pinch runs through handlePinch to zoomTo. At most one animation
 * exists at a time, so code that takes over the offset calls stopAnimation first. Delegate calls
 * can release the view, which is why the longer handlers hold a KeepAlive.
 */
#include "UIScrollView.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "MessageSend.h"
#include "NSTimer.h"
#include "ProtocolSend.h"
#include "UIScrollViewDelegate.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIScrollView)
OBJC_IMPLEMENT_PROTOCOL("UIScrollViewDelegate")

namespace {

constexpr double frameInterval = 1.0 / 60;

}

UIScrollView::UIScrollView(CGRect frame)
    : UIView(frame)
    , m_pan(make<UIPanGestureRecognizer>(this, "handlePan:"_sel))
{
    // Content normally extends past the bounds and would otherwise be drawn over neighbouring
    // views.
    setClipsToBounds(true);
    // Being the pan's delegate is what brings shouldReceiveTouch into play, where a touch halts a
    // glide.
    m_pan->setDelegate(this);
    addGestureRecognizer(m_pan.get());
}

UIScrollView::~UIScrollView()
{
    // Without this, the repeating timer would stay scheduled until its next tick found the weak
    // reference empty.
    stopAnimation();
}

void UIScrollView::setContentOffset(CGPoint offset)
{
    // A running animation would overwrite the new offset at its next tick. The offset itself is
    // not clamped here.
    stopAnimation();
    moveTo(offset);
}

void UIScrollView::moveTo(CGPoint offset)
{
    CGRect bounds = this->bounds();
    // An unchanged offset ends here, so the delegate hears only of real movement.
    if (bounds.origin == offset)
        return;
    bounds.origin = offset;
    // The order matters: the bounds change first, so contentOffsetDidChange and then the delegate
    // already read the new offset.
    UIView::setBounds(bounds);
    contentOffsetDidChange();
    objc::send<&UIScrollViewDelegate::scrollViewDidScroll>(m_delegate, this);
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
    // Only the animated path is clamped. With 1000 points of content in a 500-point view, an
    // animated move to 900 stops at 500, while an unanimated one goes to 900.
    animateTo(clamped(offset), false);
}

void UIScrollView::scrollRectToVisible(CGRect rect, bool animated)
{
    msgSend(this, "scrollRectToVisible:animated:"_sel, rect, animated);
}

void UIScrollView::scrollRectToVisibleImpl(CGRect rect, bool animated)
{
    rect = CGRectStandardize(rect);
    // A null rect or a value that is infinite or NaN gives no usable edge, so the offset stays as
    // it is.
    if (CGRectIsNull(rect) || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y) || !std::isfinite(rect.size.width)
        || !std::isfinite(rect.size.height))
        return;
    CGPoint offset = contentOffset();
    CGSize size = bounds().size;
    // Per axis: the nearer edge comes into view; a rect larger than the view
    // shows its start.
    auto axis = [](CGFloat current, CGFloat visible, CGFloat start, CGFloat length) {
        // A start before the visible part scrolls back to it. A length greater than the view goes
        // to its start even when part of it is already showing.
        if (start < current || length > visible)
            return start;
        // With 100 points visible from offset 0, a rect from 150 to 180 gives 150 + 30 - 100 = 80,
        // which puts its end at the lower edge. One from 20 to 50 changes nothing.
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
    // An inset makes room before the content, so a top inset of 64 lets the offset go down to -64.
    return { -m_contentInset.left, -m_contentInset.top };
}

CGPoint UIScrollView::maximumContentOffset() const
{
    CGPoint minimum = minimumContentOffset();
    CGSize size = bounds().size;
    // The maximum is never below the minimum: content of 300 in a view of 480 without insets gives
    // 0, not -180. clamped depends on this, since std::clamp needs its bounds in order.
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
    // Only the finger is shut out; setting the offset from code does not look at this flag.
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

UIView* UIScrollView::hitTest(CGPoint point, UIEvent* event)
{
    UIView* hit = UIView::hitTest(point, event);
    // During a glide the scroll view claims the touch itself, so a finger that comes down to stop
    // the content does not press a subview. A miss stays null.
    return hit && m_decelerating ? this : hit;
}

bool UIScrollView::shouldReceiveTouch(UIGestureRecognizer*, NSObject*)
{
    if (m_decelerating) {
        // The content halts where the glide had brought it. The touch is accepted in every case,
        // so it can also start a new drag.
        stopAnimation();
        m_decelerating = false;
    }
    return true;
}

void UIScrollView::flashScrollIndicators()
{
}

void UIScrollView::setZoomScale(CGFloat scale)
{
    CGRect box = bounds();
    // The bounds' midpoint already includes the offset, so it names the content point in the
    // middle of the view, and zooming keeps that point there.
    zoomTo(scale, { CGRectGetMidX(box), CGRectGetMidY(box) });
}

void UIScrollView::setZoomScale(CGFloat scale, bool)
{
    setZoomScale(scale);
}

void UIScrollView::setMinimumZoomScale(CGFloat scale)
{
    // An invalid limit is ignored and the old one stays, which keeps zoomTo's range positive and
    // finite.
    if (std::isfinite(scale) && scale > 0)
        m_minimumZoomScale = scale;
    updatePinchRecognizer();
}

void UIScrollView::setMaximumZoomScale(CGFloat scale)
{
    if (std::isfinite(scale) && scale > 0)
        m_maximumZoomScale = scale;
    updatePinchRecognizer();
}

void UIScrollView::setDecelerationRate(CGFloat rate)
{
    // The rate must stay below 1: settleTarget divides by 1 minus the rate and handlePan by its
    // logarithm, and both are 0 at a rate of 1.
    if (std::isfinite(rate))
        m_decelerationRate = std::clamp<CGFloat>(rate, 0.5, 0.9999);
}

// Pinching is on only while there is a zoom range, as on the platform.
void UIScrollView::updatePinchRecognizer()
{
    bool wanted = m_minimumZoomScale != m_maximumZoomScale;
    if (wanted && !m_pinch) {
        m_pinch = make<UIPinchGestureRecognizer>(this, "handlePinch:"_sel);
        addGestureRecognizer(m_pinch.get());
    } else if (!wanted && m_pinch) {
        // The recognizer is detached before the last reference held here is dropped.
        removeGestureRecognizer(m_pinch.get());
        m_pinch = nullptr;
    }
}

UIView* UIScrollView::viewForZooming() const
{
    Ref<NSObject> view = objc::send<&UIScrollViewDelegate::viewForZoomingInScrollView>(m_delegate, const_cast<UIScrollView*>(this));
    auto* zoomView = objc_cast<UIView>(view.get());
    // Only a direct subview qualifies, because zoomTo sets its centre in this view's coordinates.
    // Any other answer means there is nothing to zoom.
    return zoomView && zoomView->superview() == this ? zoomView : nullptr;
}

void UIScrollView::zoomTo(CGFloat scale, CGPoint anchor)
{
    if (!std::isfinite(scale) || scale <= 0 || !std::isfinite(anchor.x) || !std::isfinite(anchor.y))
        return;
    // The two limits are set separately and may be in either order for a while, so they are sorted
    // before std::clamp sees them.
    scale = std::clamp(scale, std::min(m_minimumZoomScale, m_maximumZoomScale), std::max(m_minimumZoomScale, m_maximumZoomScale));
    KeepAlive keep(this);
    UIView* view = viewForZooming();
    CGFloat old = m_zoomScale;
    // The scale is stored even when there is no zooming view; only the geometry and the delegate
    // message are skipped then.
    m_zoomScale = scale;
    if (!view || scale == old)
        return;
    // The zooming view grows from the content's origin; the content point
    // under the anchor stays under it.
    CGSize size = view->bounds().size;
    view->setTransform(CGAffineTransformMakeScale(scale, scale));
    // The transform scales about the centre, so the centre has to move too. A 200-point view at
    // scale 2 is centred at 200 and covers 0 to 400, which keeps its origin at 0.
    view->setCenter({ size.width * scale / 2, size.height * scale / 2 });
    // Must come before clamped is called below, since the furthest offset is worked out from the
    // content size.
    m_contentSize = { size.width * scale, size.height * scale };
    CGPoint offset = contentOffset();
    // Going from scale 1 to 2 with the anchor at 150 and the offset at 100, the point lies 50 into
    // the view. It moves to 300 in the content, so the new offset is 300 - 50 = 250.
    CGPoint onScreen { anchor.x - offset.x, anchor.y - offset.y };
    CGFloat factor = scale / old;
    // A running animation aims at an offset measured at the old scale.
    stopAnimation();
    moveTo(clamped({ anchor.x * factor - onScreen.x, anchor.y * factor - onScreen.y }));
    objc::send<&UIScrollViewDelegate::scrollViewDidZoom>(m_delegate, this);
}

void UIScrollView::handlePinch(UIPinchGestureRecognizer* recognizer)
{
    KeepAlive keep(this);
    UIView* view = viewForZooming();
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        if (!view)
            return;
        m_zooming = true;
        // The recognizer's scale is relative to the start of the pinch, so it multiplies the zoom
        // saved here. From 1.5, a reading of 1.2 gives 1.8; multiplying the current zoom at each
        // change would compound it.
        m_zoomStart = m_zoomScale;
        objc::send<&UIScrollViewDelegate::scrollViewWillBeginZooming>(m_delegate, this, view);
        [[fallthrough]];
    case UIGestureRecognizerStateChanged:
        // Changes count only after a beginning that found a view to zoom. The first one arrives by
        // falling through, so the movement that began the pinch is applied at once.
        if (m_zooming)
            zoomTo(m_zoomStart * recognizer->scale(), recognizer->locationInView(this));
        return;
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled:
        if (!m_zooming)
            return;
        // Cleared before the delegate is told, so it does not find the zoom still in progress.
        m_zooming = false;
        objc::send<&UIScrollViewDelegate::scrollViewDidEndZooming>(m_delegate, this, view, m_zoomScale);
        return;
    default:
        return;
    }
}

void UIScrollView::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UIScrollView::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UIScrollView::animateTo(CGPoint target, bool decelerating, double duration, CGFloat decay)
{
    stopAnimation();
    // With no distance to cover, no timer is started. A deceleration still reports its end,
    // because the delegate has been told that one would begin.
    if (target == contentOffset()) {
        if (decelerating) {
            m_decelerating = false;
            objc::send<&UIScrollViewDelegate::scrollViewDidEndDecelerating>(m_delegate, this);
        }
        return;
    }
    m_decelerating = decelerating;
    m_animationFrom = contentOffset();
    m_animationTo = target;
    m_animationStart = Clock::current().now();
    m_animationDuration = duration;
    m_animationDecay = decay;
    // The timer's block holds the view weakly; a strong reference would keep the view alive for as
    // long as the timer repeats.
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
    KeepAlive keep(this);
    // Progress comes from the clock and not from counting ticks, so late ticks make the motion
    // coarser but not longer. Without a decay, half the time covers 1 - 0.5³ = 0.875 of the way.
    double t = std::clamp((Clock::current().now() - m_animationStart) / m_animationDuration, 0.0, 1.0);
    // Ease out: fast at first, settling at the end; a flick slows down as
    // its decay per millisecond says.
    double eased = 1 - std::pow(1 - t, 3);
    if (m_animationDecay > 0) {
        // Dividing by the whole decay makes the curve end at exactly 1. With a decay of 0.998 over
        // one second, whole is about 0.865; halfway the numerator is about 0.632, so 0.73 of the
        // distance is done.
        double whole = 1 - std::pow(m_animationDecay, m_animationDuration * 1000);
        eased = whole > 0 ? (1 - std::pow(m_animationDecay, t * m_animationDuration * 1000)) / whole : 1;
    }
    CGPoint from = m_animationFrom, to = m_animationTo;
    bool done = t >= 1;
    // Stopped before the last move: if the delegate starts a new animation from
    // scrollViewDidScroll, stopping afterwards would cancel that one.
    if (done)
        stopAnimation();
    // The last step uses the target itself, so no rounding error is left in the final offset.
    moveTo(done ? to : CGPoint { from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased });
    if (!done)
        return;
    if (m_decelerating) {
        // Cleared before the send, so a touch or a new animation started by the delegate does not
        // meet a stale flag.
        m_decelerating = false;
        objc::send<&UIScrollViewDelegate::scrollViewDidEndDecelerating>(m_delegate, this);
    } else {
        objc::send<&UIScrollViewDelegate::scrollViewDidEndScrollingAnimation>(m_delegate, this);
    }
}

void UIScrollView::stopAnimation()
{
    // The member is emptied before the timer is invalidated, so repeated calls do nothing.
    // m_decelerating is left alone because animationStep still needs it to choose the closing
    // message.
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
    // Without a window there is nothing to convert from, and the distance is used as measured.
    if (!window)
        return moved;
    // Converting the end and the zero point and subtracting them removes any shift, including the
    // current offset, and keeps scaling. In a view drawn at twice its size, 100 window points
    // become 50.
    CGPoint end = convertPointFromView(moved, window);
    CGPoint origin = convertPointFromView(CGPointZero, window);
    return { end.x - origin.x, end.y - origin.y };
}

void UIScrollView::handlePanMove(UIPanGestureRecognizer* recognizer)
{
    if (!m_dragging)
        return;
    // Each move is worked out from the start of the drag and not from the last offset, so pulling
    // past an end and returning brings the content back to the same place.
    CGPoint translation = dragTranslation(recognizer);
    CGPoint minimum = minimumContentOffset();
    CGPoint maximum = maximumContentOffset();
    // An axis whose content fits does not move unless told to bounce;
    // past either end a bouncing view follows the finger at half speed.
    auto axis = [this](CGFloat start, CGFloat moved, CGFloat low, CGFloat high, bool scrollable) {
        if (!scrollable)
            return start;
        CGFloat wanted = start - moved;
        // With the start and the low end both at 0, a finger that moves 60 points wants -60; a
        // bouncing view goes to -30, any other stays at 0.
        if (wanted < low)
            return m_bounces ? low - (low - wanted) / 2 : low;
        if (wanted > high)
            return m_bounces ? high + (wanted - high) / 2 : high;
        return wanted;
    };
    // An axis scrolls when its range is not empty, or when bouncing is both allowed and demanded
    // for it.
    bool horizontal = maximum.x > minimum.x || (m_bounces && m_alwaysBounceHorizontal);
    bool vertical = maximum.y > minimum.y || (m_bounces && m_alwaysBounceVertical);
    moveTo({ axis(m_dragStart.x, translation.x, minimum.x, maximum.x, horizontal),
        axis(m_dragStart.y, translation.y, minimum.y, maximum.y, vertical) });
}

void UIScrollView::handlePan(UIPanGestureRecognizer* recognizer)
{
    KeepAlive keep(this);
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        // The finger takes over from any glide or animation; otherwise both would move the offset.
        stopAnimation();
        m_decelerating = false;
        m_dragging = true;
        m_dragStart = contentOffset();
        // The recognizer begins some way into the move; that part counts.
        m_dragOrigin = recognizer->locationInView(nullptr);
        // At location 130 with a translation of 10, the origin becomes 120, where the finger first
        // touched.
        m_dragOrigin.x -= recognizer->translationInView(nullptr).x;
        m_dragOrigin.y -= recognizer->translationInView(nullptr).y;
        m_lastDragTime = Clock::current().now();
        m_lastDragTranslation = {};
        m_dragVelocity = {};
        objc::send<&UIScrollViewDelegate::scrollViewWillBeginDragging>(m_delegate, this);
        [[fallthrough]];
    case UIGestureRecognizerStateChanged: {
        handlePanMove(recognizer);
        // The finger's speed over its latest move.
        double now = Clock::current().now();
        CGPoint translation = dragTranslation(recognizer);
        // Two events at the same time would divide by zero, so the earlier velocity is kept for
        // them.
        if (now > m_lastDragTime)
            m_dragVelocity = { (translation.x - m_lastDragTranslation.x) / (now - m_lastDragTime), (translation.y - m_lastDragTranslation.y) / (now - m_lastDragTime) };
        m_lastDragTime = now;
        m_lastDragTranslation = translation;
        return;
    }
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled: {
        if (!m_dragging)
            return;
        // The lifting finger may have moved since the last change.
        handlePanMove(recognizer);
        // Only after handlePanMove, which ignores calls once the drag is over.
        m_dragging = false;
        dragDidEnd(recognizer);
        // A finger that moved on lifting flicks; one that rested does not.
        double now = Clock::current().now();
        CGPoint translation = dragTranslation(recognizer);
        CGPoint velocity = m_dragVelocity;
        // Movement since the last change gives a fresh speed. Without any, the last measured speed
        // stands unless the finger has rested for more than 0.1 seconds, in which case it is 0.
        if (translation != m_lastDragTranslation && now > m_lastDragTime)
            velocity = { (translation.x - m_lastDragTranslation.x) / (now - m_lastDragTime), (translation.y - m_lastDragTranslation.y) / (now - m_lastDragTime) };
        else if (now - m_lastDragTime > 0.1)
            velocity = {};
        // A cancelled drag carries no speed, but it still settles, so content pulled past an end
        // goes back.
        if (recognizer->state() == UIGestureRecognizerStateCancelled)
            velocity = {};
        CGPoint target = settleTarget(velocity);
        // Compared after settling, so the delegate learns before any motion starts whether more
        // scrolling follows.
        bool decelerate = target != contentOffset();
        objc::send<&UIScrollViewDelegate::scrollViewDidEndDragging>(m_delegate, this, decelerate);
        if (decelerate) {
            objc::send<&UIScrollViewDelegate::scrollViewWillBeginDecelerating>(m_delegate, this);
            CGFloat speed = std::hypot(velocity.x, velocity.y);
            // A flick needs enough speed and an offset within the content. Page turns and returns
            // from beyond an end use the plain ease instead of the decay.
            bool flick = !m_pagingEnabled && speed >= flickSpeed && contentOffset() == clamped(contentOffset());
            if (!flick) {
                animateTo(target, true);
            } else {
                // Until the speed has decayed to a few points per second.
                double duration = std::clamp(std::log(5 / speed) / std::log(m_decelerationRate) / 1000, animationDuration, longestDeceleration);
                // The time solves speed × rate^ms = 5. At 1000 points per second and a rate of
                // 0.998 this is about 2650 milliseconds, before the clamp to the shortest and
                // longest allowed times.
                animateTo(target, true, duration, m_decelerationRate);
            }
        }
        return;
    }
    default:
        return;
    }
}

// Where a lifted drag comes to rest: back within the content, on a page
// (the next one for a flick), or where a flick's speed runs out.
CGPoint UIScrollView::settleTarget(CGPoint velocity) const
{
    CGPoint offset = contentOffset();
    // The content moves against the finger.
    CGPoint speed { -velocity.x, -velocity.y };
    if (m_pagingEnabled) {
        CGSize page = bounds().size;
        auto snap = [](CGFloat value, CGFloat start, CGFloat length, CGFloat speed) {
            // A view without extent on this axis has no pages, and dividing by its length would
            // fail.
            if (length <= 0)
                return value;
            CGFloat startPage = std::round(start / length);
            CGFloat target = std::round(value / length);
            // With pages of 320 and a drag from 0 to 100, a slow lift rounds 0.31 down to page 0,
            // while a fast one goes up to page 1, at 320.
            if (speed > flickSpeed)
                target = std::ceil(value / length);
            else if (speed < -flickSpeed)
                target = std::floor(value / length);
            // One drag turns at most one page: released at 700 with speed, page 3 is cut back to
            // page 1 when the drag began on page 0.
            return std::clamp(target, startPage - 1, startPage + 1) * length;
        };
        return clamped({ snap(offset.x, m_dragStart.x, page.width, speed.x), snap(offset.y, m_dragStart.y, page.height, speed.y) });
    }
    CGPoint target = offset;
    // Speed counts only from within the content; from beyond an end the target is simply the
    // nearest valid offset.
    if (offset == clamped(offset) && std::hypot(speed.x, speed.y) >= flickSpeed) {
        // Sums the distance covered per millisecond while the speed shrinks by the rate each time.
        // A rate of 0.998 gives 0.499 seconds, so 1000 points per second carry the content 499
        // points.
        CGFloat distance = m_decelerationRate / (1000 * (1 - m_decelerationRate));
        CGPoint minimum = minimumContentOffset(), maximum = maximumContentOffset();
        // An axis with no range stays put, so a slanted flick does not aim sideways in content
        // that only scrolls vertically.
        if (maximum.x > minimum.x)
            target.x += speed.x * distance;
        if (maximum.y > minimum.y)
            target.y += speed.y * distance;
    }
    // A flick that would run past the end gets the end as its target, so the glide stops there
    // without overshooting.
    return clamped(target);
}

namespace {

using SetOffset = void (UIScrollView::*)(CGPoint);

void setBoundsOf(NSObject* self, SEL, CGRect bounds)
{
    // The origin is the content offset: moving it scrolls.
    auto* scrollView = static_cast<UIScrollView*>(self);
    CGPoint offset = bounds.origin;
    // The size is applied with the old origin first. Setting the new origin together with it would
    // make moveTo see no change, and the delegate would not hear of the scroll.
    bounds.origin = scrollView->contentOffset();
    scrollView->setBounds(bounds);
    scrollView->setContentOffset(offset);
}

}

void UIScrollView::describe(objc::ClassBuilder<UIScrollView>& b)
{
    // setContentOffset is overloaded, and the cast picks the form that takes just a point.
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
    b.property<&UIScrollView::zoomScale, static_cast<void (UIScrollView::*)(CGFloat)>(&UIScrollView::setZoomScale)>("zoomScale");
    b.method<static_cast<void (UIScrollView::*)(CGFloat, bool)>(&UIScrollView::setZoomScale)>("setZoomScale:animated:");
    b.property<&UIScrollView::decelerationRate, &UIScrollView::setDecelerationRate>("decelerationRate");
    b.method<&UIScrollView::handlePinch>("handlePinch:");
    b.property<&UIScrollView::pinchGestureRecognizer>("pinchGestureRecognizer");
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
    // The recognizers made in this class send "handlePan:" and "handlePinch:", so these names must
    // match the selectors given to them.
    b.method<&UIScrollView::handlePan>("handlePan:");
    b.method<&UIScrollView::shouldReceiveTouch>("gestureRecognizer:shouldReceiveTouch:");
    b.method<&UIScrollView::flashScrollIndicators>("flashScrollIndicators");
    // Bound by hand so that a setBounds: message from the runtime passes through the scrolling
    // path.
    b.method("setBounds:", objc::imp(&setBoundsOf));
}
