#pragma once

#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIView.h"

class NSTimer;

// A view whose bounds origin is the scrolled position (contentOffset) over
// content of contentSize. Dragging its own pan recognizer scrolls; a drag
// that lifts while moving (a flick) decelerates on the clock, one that ends
// out of range settles back, and a paged view settles on a page. With a zoom
// range and a delegate that answers viewForZoomingInScrollView:, two fingers
// pinch the zooming view about the pinch centre, within the range. Delegate
// calls go through the runtime when the delegate answers them:
// scrollViewDidScroll:, scrollViewWillBeginDragging:,
// scrollViewDidEndDragging:willDecelerate:, scrollViewWillBeginDecelerating:,
// scrollViewDidEndDecelerating:, scrollViewDidEndScrollingAnimation:,
// scrollViewWillBeginZooming:withView:, scrollViewDidZoom:,
// scrollViewDidEndZooming:withView:atScale:.
class UIScrollView : public UIView {
    OBJC_CLASS(UIScrollView, UIView)
public:
    explicit UIScrollView(CGRect frame = CGRectZero);
    ~UIScrollView() override;

    // Not clamped, as on the platform; stops a running animation and tells
    // the delegate when the offset changes.
    CGPoint contentOffset() const { return bounds().origin; }
    void setContentOffset(CGPoint offset);
    // Sent through the runtime. Animated, the target is clamped to the
    // content and reached in `animationDuration` seconds of Clock time,
    // ending with scrollViewDidEndScrollingAnimation:.
    void setContentOffset(CGPoint offset, bool animated);
    void setContentOffsetImpl(CGPoint offset, bool animated);
    // Sent through the runtime. The smallest offset change that shows `rect`
    // (content coordinates), clamped to the content; no change when shown.
    void scrollRectToVisible(CGRect rect, bool animated);
    void scrollRectToVisibleImpl(CGRect rect, bool animated);

    CGSize contentSize() const { return m_contentSize; }
    void setContentSize(CGSize size);
    UIEdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(UIEdgeInsets inset);
    // The range animated and dragged offsets keep to: from −inset to
    // contentSize − bounds size + inset (never below the start).
    CGPoint minimumContentOffset() const;
    CGPoint maximumContentOffset() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces);
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value);
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value);
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled);
    bool isDirectionalLockEnabled() const { return m_directionalLockEnabled; }
    void setDirectionalLockEnabled(bool enabled);
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool value);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool value);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool value);
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool value);
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool value);

    // Scales the zooming view about the middle of the visible area; the
    // scale is kept within the zoom range.
    CGFloat zoomScale() const { return m_zoomScale; }
    void setZoomScale(CGFloat scale);
    void setZoomScale(CGFloat scale, bool animated);
    // Scales about `anchor` (in the receiver's bounds), which stays put.
    void zoomTo(CGFloat scale, CGPoint anchor);
    UIView* viewForZooming() const;
    UIPinchGestureRecognizer* pinchGestureRecognizer() const { return m_pinch.get(); }
    void handlePinch(UIPinchGestureRecognizer* recognizer);
    // Distance kept per millisecond of a flick's speed: 0.998 normal, 0.99 fast.
    CGFloat decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(CGFloat rate);
    CGFloat minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(CGFloat scale);
    CGFloat maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(CGFloat scale);
    bool isZooming() const { return m_zooming; }
    bool isZoomBouncing() const { return false; }

    bool isTracking() const { return m_dragging; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    NSObject* delegate() const { return m_delegate.lock().get(); }
    // Sent through the runtime (`setDelegate:`); the delegate is not retained.
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    UIPanGestureRecognizer* panGestureRecognizer() const { return m_pan.get(); }
    void handlePan(UIPanGestureRecognizer* recognizer);

    // While decelerating the view takes touches itself: a finger put down
    // stops the content where it is and touches nothing inside.
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    bool shouldReceiveTouch(UIGestureRecognizer* recognizer, NSObject* touch);

    // The indicators are not drawn.
    void flashScrollIndicators();

    static constexpr double animationDuration = 0.3;
    // Finger speeds (points per second) below this lift without a flick.
    static constexpr CGFloat flickSpeed = 100;
    static constexpr double longestDeceleration = 2.0;

    static void describe(objc::ClassBuilder<UIScrollView>& builder);

protected:
    // After every change of the offset, before the delegate hears of it.
    virtual void contentOffsetDidChange() { }
    // When a drag lifts, before the view settles.
    virtual void dragDidEnd(UIPanGestureRecognizer*) { }

private:
    void moveTo(CGPoint offset);
    CGPoint dragTranslation(UIPanGestureRecognizer* recognizer) const;
    void handlePanMove(UIPanGestureRecognizer* recognizer);
    CGPoint clamped(CGPoint offset) const;
    void animateTo(CGPoint target, bool decelerating, double duration = animationDuration, CGFloat decay = 0);
    CGPoint settleTarget(CGPoint velocity) const;
    void updatePinchRecognizer();
    void animationStep();
    void stopAnimation();

    CGSize m_contentSize {};
    UIEdgeInsets m_contentInset {};
    WeakPtr<NSObject> m_delegate;
    Ref<UIPanGestureRecognizer> m_pan;
    CGPoint m_dragStart {};
    CGPoint m_dragOrigin {};

    Ref<NSTimer> m_animationTimer;
    CGPoint m_animationFrom {};
    CGPoint m_animationTo {};
    double m_animationStart { 0 };
    double m_animationDuration { animationDuration };
    CGFloat m_animationDecay { 0 };
    double m_lastDragTime { 0 };
    CGPoint m_lastDragTranslation {};
    CGPoint m_dragVelocity {};
    Ref<UIPinchGestureRecognizer> m_pinch;
    CGFloat m_zoomStart { 1 };
    CGFloat m_decelerationRate { 0.998 };
    bool m_zooming { false };

    CGFloat m_zoomScale { 1 };
    CGFloat m_minimumZoomScale { 1 };
    CGFloat m_maximumZoomScale { 1 };
    bool m_scrollEnabled { true };
    bool m_bounces { true };
    bool m_alwaysBounceVertical { false };
    bool m_alwaysBounceHorizontal { false };
    bool m_pagingEnabled { false };
    bool m_directionalLockEnabled { false };
    bool m_scrollsToTop { true };
    bool m_showsHorizontalScrollIndicator { true };
    bool m_showsVerticalScrollIndicator { true };
    bool m_delaysContentTouches { true };
    bool m_canCancelContentTouches { true };
    bool m_dragging { false };
    bool m_decelerating { false };
};
