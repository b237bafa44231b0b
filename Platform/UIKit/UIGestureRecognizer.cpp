/*
 * Runs the state machine that gesture recognizers share and reports its results to targets. Touch
 * handlers or subclasses ask for a new state through setState, which checks failure requirements,
 * the delegate, the view and competing recognizers before a gesture may start. A transition that
 * must wait is stored and retried by resolvePending. Accepted changes are announced to the shared
 * touch delivery, and actions follow for the states that have them. The tracked touches supply
 * locations, and the last centroid remains available after they are gone.
 */
#include "UIGestureRecognizer.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSTimer.h"
#include "UIEvent.h"
#include "UITouchDelivery.h"
#include "UIWindow.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIGestureRecognizer)

void UIGestureRecognizer::setDelaysTouchesBegan(bool value)
{
    m_delaysTouchesBegan = value;
}

void UIGestureRecognizer::setDelaysTouchesEnded(bool value)
{
    m_delaysTouchesEnded = value;
}

void UIGestureRecognizer::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UIGestureRecognizer::setCancelsTouchesInView(bool value)
{
    m_cancelsTouchesInView = value;
}

UIGestureRecognizer::UIGestureRecognizer() = default;

UIGestureRecognizer::UIGestureRecognizer(NSObject* target, SEL action)
{
    addTarget(target, action);
}

UIGestureRecognizer::~UIGestureRecognizer()
{
    // Invalidates a timer that is still scheduled, so it does not outlive its recognizer.
    stopTimer();
}

void UIGestureRecognizer::setView(UIView* view)
{
    if (m_view == view)
        return;
    m_view = view;
    // Detaching also removes this recognizer from the shared delivery's records. Moving straight
    // from one view to another does not.
    if (!view)
        UITouchDelivery::shared().forget(this);
}

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // Actions sent by the state change may release the last outside reference, so the object
        // holds itself until the change is finished.
        KeepAlive keep(this);
        // A gesture under way is cancelled, which its targets hear about; an undecided one fails
        // without sending an action. Finished states are left alone.
        if (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged)
            setState(UIGestureRecognizerStateCancelled);
        else if (m_state == UIGestureRecognizerStatePossible)
            setState(UIGestureRecognizerStateFailed);
    }
}

void UIGestureRecognizer::setDelegate(NSObject* delegate)
{
    // Going through the runtime lets an override of the setter take part. The registered setter is
    // setDelegateImpl, which does the storing.
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UIGestureRecognizer::addTarget(NSObject* target, SEL action)
{
    if (!action)
        return;
    // The same target and action pair is kept once, so a repeated registration does not send the
    // action twice.
    for (auto& entry : m_targets) {
        if (entry.action == action && entry.target.refersTo(target))
            return;
    }
    m_targets.push_back({ WeakPtr<NSObject>(target), action });
}

void UIGestureRecognizer::removeTarget(NSObject* target, SEL action)
{
    // Null acts as a wildcard: a target with no action removes all of that target's entries, and
    // null for both empties the list.
    std::erase_if(m_targets, [&](const Target& entry) {
        return (!target || entry.target.refersTo(target)) && (!action || entry.action == action);
    });
}

void UIGestureRecognizer::requireGestureRecognizerToFail(UIGestureRecognizer* other)
{
    // Requiring itself would leave a recognizer waiting for its own failure, so that is ignored,
    // as are duplicates. The references are weak, and a requirement whose recognizer is gone no
    // longer counts.
    if (other && other != this && !requiresFailureOf(other))
        m_requiredToFail.emplace_back(other);
}

bool UIGestureRecognizer::requiresFailureOf(const UIGestureRecognizer* other) const
{
    return std::any_of(m_requiredToFail.begin(), m_requiredToFail.end(), [other](const WeakPtr<UIGestureRecognizer>& weak) { return weak.refersTo(other); });
}

CGPoint UIGestureRecognizer::centroidInWindow() const
{
    // After the last touch leaves, the stored centroid stands in, which also avoids dividing by
    // zero. Touches at (10, 20) and (30, 40) give (20, 30).
    if (m_touches.empty())
        return m_lastCentroid;
    CGPoint sum {};
    for (auto& touch : m_touches) {
        sum.x += touch->locationInWindow().x;
        sum.y += touch->locationInWindow().y;
    }
    CGFloat count = static_cast<CGFloat>(m_touches.size());
    return { sum.x / count, sum.y / count };
}

void UIGestureRecognizer::noteLocation()
{
    if (!m_touches.empty())
        m_lastCentroid = centroidInWindow();
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const
{
    CGPoint point = centroidInWindow();
    UIWindow* window = m_view ? m_view->window() : nullptr;
    // The first touch's window is preferred over the view's, because the centroid is in the
    // coordinates of the touches' window. Without a view or a window, the point is returned in
    // window coordinates.
    if (!m_touches.empty() && m_touches.front()->window())
        window = m_touches.front()->window();
    return view && window ? view->convertPointFromView(point, window) : point;
}

CGPoint UIGestureRecognizer::locationOfTouch(NSUInteger index, const UIView* view) const
{
    if (index >= m_touches.size())
        NSException::raise("NSRangeException", objc::format("index %lu beyond the %lu touches", index, static_cast<NSUInteger>(m_touches.size())));
    return m_touches[index]->locationInView(view);
}

CGPoint UIGestureRecognizer::vectorInView(CGPoint vector, const UIView* view)
{
    if (!view)
        return vector;
    UIWindow* window = view->window();
    // Converting the origin as well and subtracting it removes the view's offset, leaving only
    // scale and rotation. For an unscaled view at (50, 100), the vector (10, 0) converts to (-40,
    // -100) and the origin to (-50, -100), giving (10, 0) again.
    CGPoint end = view->convertPointFromView(vector, window);
    CGPoint origin = view->convertPointFromView(CGPointZero, window);
    return { end.x - origin.x, end.y - origin.y };
}

void UIGestureRecognizer::trackTouch(UITouch* touch)
{
    if (!tracks(touch))
        m_touches.emplace_back(touch);
}

void UIGestureRecognizer::untrackTouch(UITouch* touch)
{
    // Must come before the removal so that the stored centroid still includes the departing touch.
    noteLocation();
    std::erase(m_touches, Ref<UITouch>(touch));
}

bool UIGestureRecognizer::tracks(const UITouch* touch) const
{
    return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

void UIGestureRecognizer::touchesBegan(NSArray*, UIEvent*) { }
void UIGestureRecognizer::touchesMoved(NSArray*, UIEvent*) { }
void UIGestureRecognizer::touchesEnded(NSArray*, UIEvent*) { }

void UIGestureRecognizer::touchesCancelled(NSArray*, UIEvent*)
{
    if (m_state == UIGestureRecognizerStateBegan || m_state == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateCancelled);
    else if (m_state == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

// The delegate is asked first, if it implements the question, and then the view. Either can
// refuse, and a refusal turns the transition into a failure.
bool UIGestureRecognizer::shouldBegin()
{
    Ref<NSObject> delegate = m_delegate.lock();
    if (delegate && delegate->respondsToSelector("gestureRecognizerShouldBegin:"_sel)
        && !msgSend<bool>(delegate.get(), "gestureRecognizerShouldBegin:"_sel, static_cast<NSObject*>(this)))
        return false;
    if (m_view && !msgSend<bool>(m_view, "gestureRecognizerShouldBegin:"_sel, static_cast<NSObject*>(this)))
        return false;
    return true;
}

bool UIGestureRecognizer::canRecognizeSimultaneously(UIGestureRecognizer* other)
{
    SEL selector = "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:"_sel;
    // Both delegates are asked, each with its own recognizer as the first argument, and one yes is
    // enough.
    for (auto [first, second] : { std::pair { this, other }, std::pair { other, this } }) {
        Ref<NSObject> delegate = first->m_delegate.lock();
        if (delegate && delegate->respondsToSelector(selector)
            && msgSend<bool>(delegate.get(), selector, static_cast<NSObject*>(first), static_cast<NSObject*>(second)))
            return true;
    }
    return false;
}

void UIGestureRecognizer::setState(UIGestureRecognizerState state)
{
    // Repeating a state does nothing, except for Changed, which has to send its action again on
    // each movement.
    if (state == m_state && state != UIGestureRecognizerStateChanged)
        return;
    KeepAlive keep(this);
    UITouchDelivery& delivery = UITouchDelivery::shared();
    // The rules below apply only on the way from Possible to Began or Ended; later steps and
    // cancellation pass straight through.
    bool recognizing = m_state == UIGestureRecognizerStatePossible && (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateEnded);
    if (recognizing) {
        bool blocked = false;
        bool lost = false;
        for (auto& weak : m_requiredToFail) {
            Ref<UIGestureRecognizer> required = weak.lock();
            if (!required)
                continue;
            // A required recognizer that has already recognized defeats this one for good; one
            // that is still undecided and active only makes it wait. Losing takes precedence when
            // both occur.
            if (required->hasRecognized())
                lost = true;
            else if (required->blocksDependents())
                blocked = true;
        }
        // The delegate and view are asked only once no requirement is open, so a waiting gesture
        // does not consult them early.
        if (!lost && !blocked)
            lost = !shouldBegin() || delivery.isExcludedByActive(this);
        if (lost) {
            state = UIGestureRecognizerStateFailed;
        } else if (blocked) {
            // The visible state stays Possible while the wanted one is stored, and no further
            // touches are accepted. A single tap that waits for a double tap to fail stores Ended
            // here and sends its action once resolved.
            m_pending = true;
            m_pendingState = state;
            return;
        }
    }
    m_pending = false;
    // Set before anything is notified, so that callbacks reading the state see the new one.
    m_state = state;
    // The wanted state may have been turned into Failed above, so it is tested again. The delivery
    // hears of a recognition before the targets do.
    if (recognizing && state != UIGestureRecognizerStateFailed)
        delivery.recognized(this);
    if (state == UIGestureRecognizerStateFailed || state == UIGestureRecognizerStateCancelled)
        stopTimer();
    if (state == UIGestureRecognizerStateFailed)
        delivery.failed(this);
    if (state != UIGestureRecognizerStatePossible && state != UIGestureRecognizerStateFailed)
        sendActions();
    delivery.stateChanged();
}

void UIGestureRecognizer::resolvePending()
{
    if (!m_pending)
        return;
    m_pending = false;
    // The rules are checked afresh, so the stored transition can still fail or start waiting
    // again.
    setState(m_pendingState);
}

void UIGestureRecognizer::resetToPossible()
{
    stopTimer();
    m_pending = false;
    // Assigned directly, because setState would notify the delivery. The subclass hook runs last
    // and finds the timer stopped and the state already Possible.
    m_state = UIGestureRecognizerStatePossible;
    reset();
}

void UIGestureRecognizer::sendActions()
{
    // An action may add or remove targets, so the loop walks a copy. Each target is held by a
    // strong reference during its call, and targets that no longer exist are skipped.
    for (auto& entry : std::vector<Target>(m_targets)) {
        Ref<NSObject> target = entry.target.lock();
        if (!target)
            continue;
        std::string_view name = sel_getName(entry.action);
        // A colon in the selector means it takes an argument, so handleTap: receives the
        // recognizer and handleTap receives nothing.
        if (name.find(':') == std::string_view::npos)
            msgSend(target.get(), entry.action);
        else
            msgSend(target.get(), entry.action, static_cast<NSObject*>(this));
    }
}

void UIGestureRecognizer::startTimer(double seconds, std::function<void()> callback)
{
    stopTimer();
    // The timer's block holds the recognizer weakly; a strong reference would form a cycle, since
    // the recognizer owns the timer.
    WeakPtr<UIGestureRecognizer> weak(this);
    m_timer = NSTimer::scheduledTimerWithTimeInterval(seconds, false, [weak, callback = std::move(callback)](NSTimer*) {
        if (Ref<UIGestureRecognizer> self = weak.lock()) {
            // Cleared before the callback so that the callback can start a new timer without
            // invalidating the one now firing.
            self->m_timer = nullptr;
            callback();
        }
    });
}

void UIGestureRecognizer::stopTimer()
{
    // The member is emptied before the timer is invalidated, and calling this with no timer does
    // nothing.
    if (Ref<NSTimer> timer = std::move(m_timer))
        timer->invalidate();
}

std::string UIGestureRecognizer::description() const
{
    return objc::format("<%s: %p; state = %ld>", isa()->name().c_str(), this, static_cast<long>(m_state));
}

namespace {

CGPoint recognizerLocationIn(NSObject* self, SEL, NSObject* view) { return static_cast<UIGestureRecognizer*>(self)->locationInView(objc_cast<UIView>(view)); }
CGPoint locationOfTouchIn(NSObject* self, SEL, unsigned long index, NSObject* view)
{
    return static_cast<UIGestureRecognizer*>(self)->locationOfTouch(index, objc_cast<UIView>(view));
}
void requireToFail(NSObject* self, SEL, NSObject* other) { static_cast<UIGestureRecognizer*>(self)->requireGestureRecognizerToFail(objc_cast<UIGestureRecognizer>(other)); }

}

void UIGestureRecognizer::describe(objc::ClassBuilder<UIGestureRecognizer>& b)
{
    // State changes made by message go through setState too, so they follow the same recognition
    // rules as direct calls.
    b.property<&UIGestureRecognizer::state, &UIGestureRecognizer::setState>("state");
    b.getter<&UIGestureRecognizer::view>("view");
    b.property<&UIGestureRecognizer::isEnabled, &UIGestureRecognizer::setEnabled>("enabled", { .getter = "isEnabled" });
    b.property<&UIGestureRecognizer::delegate, &UIGestureRecognizer::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UIGestureRecognizer::cancelsTouchesInView, &UIGestureRecognizer::setCancelsTouchesInView>("cancelsTouchesInView");
    b.property<&UIGestureRecognizer::delaysTouchesBegan, &UIGestureRecognizer::setDelaysTouchesBegan>("delaysTouchesBegan");
    b.property<&UIGestureRecognizer::delaysTouchesEnded, &UIGestureRecognizer::setDelaysTouchesEnded>("delaysTouchesEnded");
    b.getter<&UIGestureRecognizer::numberOfTouches>("numberOfTouches");
    b.method<&UIGestureRecognizer::addTarget>("addTarget:action:");
    b.method<&UIGestureRecognizer::removeTarget>("removeTarget:action:");
    b.method("requireGestureRecognizerToFail:", objc::imp(&requireToFail));
    b.method("locationInView:", objc::imp(&recognizerLocationIn));
    b.method("locationOfTouch:inView:", objc::imp(&locationOfTouchIn));
    b.method<&UIGestureRecognizer::reset>("reset");
}
