#pragma once

#include "UIKitTypes.h"
#include "UITouch.h"

#include <functional>
#include <vector>

class NSTimer;
class UIEvent;
class UIView;

// The base of the gesture recognizers: states as on the platform, target-
// action and delegate calls through the runtime, failure requirements, and
// the touch bookkeeping the window's dispatch relies on. Subclasses read the
// touches in their touches* overrides and call setState().
class UIGestureRecognizer : public NSObject {
    OBJC_CLASS(UIGestureRecognizer, NSObject)
public:
    UIGestureRecognizer();
    UIGestureRecognizer(NSObject* target, SEL action);
    ~UIGestureRecognizer() override;

    UIGestureRecognizerState state() const { return m_state; }
    // Recognition rules (delegate, failure requirements, exclusion of other
    // recognizers) apply when leaving Possible; actions go out on Began,
    // Changed, Ended and Cancelled.
    void setState(UIGestureRecognizerState state);

    UIView* view() const { return m_view; }
    void setView(UIView* view);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool value);
    bool delaysTouchesBegan() const { return m_delaysTouchesBegan; }
    void setDelaysTouchesBegan(bool value);
    bool delaysTouchesEnded() const { return m_delaysTouchesEnded; }
    void setDelaysTouchesEnded(bool value);

    NSObject* delegate() const { return m_delegate.lock().get(); }
    // Sent through the runtime (`setDelegate:`); the delegate is not retained.
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    // Targets are not retained, as on the platform.
    void addTarget(NSObject* target, SEL action);
    void removeTarget(NSObject* target, SEL action);

    void requireGestureRecognizerToFail(UIGestureRecognizer* other);

    // The centroid of the tracked touches (or of the last ones seen).
    CGPoint locationInView(const UIView* view) const;
    NSUInteger numberOfTouches() const { return m_touches.size(); }
    CGPoint locationOfTouch(NSUInteger index, const UIView* view) const;

    virtual void touchesBegan(NSArray* touches, UIEvent* event);
    virtual void touchesMoved(NSArray* touches, UIEvent* event);
    virtual void touchesEnded(NSArray* touches, UIEvent* event);
    virtual void touchesCancelled(NSArray* touches, UIEvent* event);
    // Back to a clean Possible: subclasses drop their per-gesture state.
    virtual void reset() { }
    // Undecided with no touch down, but still expecting more (a tap waiting
    // for its next tap).
    virtual bool isWaitingForMoreTouches() const { return false; }

    // Dispatch bookkeeping.
    const std::vector<Ref<UITouch>>& trackedTouches() const { return m_touches; }
    void trackTouch(UITouch* touch);
    void untrackTouch(UITouch* touch);
    bool tracks(const UITouch* touch) const;
    bool canReceiveTouches() const { return m_enabled && !m_pending && (m_state == UIGestureRecognizerStatePossible || m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged); }
    bool isUndecided() const { return m_state == UIGestureRecognizerStatePossible; }
    bool hasRecognized() const { return m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged || m_state == UIGestureRecognizerStateEnded; }
    bool isPending() const { return m_pending; }
    // Blocks a recognizer that requires this one to fail.
    bool blocksDependents() const { return isUndecided() && (m_pending || !m_touches.empty() || isWaitingForMoreTouches()); }
    bool requiresFailureOf(const UIGestureRecognizer* other) const;
    bool canRecognizeSimultaneously(UIGestureRecognizer* other);
    // A pending transition whose requirements have now resolved.
    void resolvePending();
    void resetToPossible();
    void noteLocation();

    std::string description() const override;

    static void describe(objc::ClassBuilder<UIGestureRecognizer>& builder);

protected:
    // A one-shot timer on the main run loop that calls back only while this
    // recognizer is alive; replaces any earlier one.
    void startTimer(double seconds, std::function<void()> callback);
    void stopTimer();
    // The vector between two window points, in `view`'s coordinates.
    static CGPoint vectorInView(CGPoint vector, const UIView* view);
    CGPoint centroidInWindow() const;

private:
    void sendActions();
    bool shouldBegin();

    struct Target {
        WeakPtr<NSObject> target;
        SEL action;
    };
    UIView* m_view { nullptr };
    UIGestureRecognizerState m_state { UIGestureRecognizerStatePossible };
    bool m_enabled { true };
    bool m_cancelsTouchesInView { true };
    bool m_delaysTouchesBegan { false };
    bool m_delaysTouchesEnded { true };
    bool m_pending { false };
    UIGestureRecognizerState m_pendingState { UIGestureRecognizerStatePossible };
    WeakPtr<NSObject> m_delegate;
    std::vector<Target> m_targets;
    std::vector<WeakPtr<UIGestureRecognizer>> m_requiredToFail;
    std::vector<Ref<UITouch>> m_touches;
    CGPoint m_lastCentroid {};
    Ref<NSTimer> m_timer;
};
