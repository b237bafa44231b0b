/*
 * Routes touches to gesture recognizers first and to views second, then keeps re-evaluating what
 * the recognizers hold back until nothing changes. deliver handles one event and ends in settle,
 * which later recognizer changes also reach through stateChanged. A touch stays in m_liveTouches
 * while it is down or part of its view delivery is held, and a recognizer stays in m_active until
 * it is idle again. A nonzero m_depth keeps state changes from starting a settle of their own, and
 * m_settling keeps settle from nesting.
 */
#include "UITouchDelivery.h"

#include "MessageSend.h"
#include "UIEvent.h"
#include "UIWindow.h"

#include <algorithm>

UITouchDelivery& UITouchDelivery::shared()
{
    // Never destroyed: recognizers may still report during exit.
    static auto* delivery = new UITouchDelivery;
    return *delivery;
}

// Climbs from the touched view to its root, so recognizers nearest the touch come first in the
// list. A touch without a view gathers none.
void UITouchDelivery::gatherRecognizers(UITouch* touch)
{
    auto& list = touch->recognizers();
    for (UIView* view = touch->view(); view; view = view->superview()) {
        // Walks a copy, since the delegate called below may add or remove recognizers on this
        // view.
        for (auto& recognizer : std::vector<Ref<UIGestureRecognizer>>(view->gestureRecognizerList())) {
            if (!recognizer->canReceiveTouches() || std::find(list.begin(), list.end(), recognizer) != list.end())
                continue;
            Ref<NSObject> delegate(recognizer->delegate());
            SEL shouldReceive = "gestureRecognizer:shouldReceiveTouch:"_sel;
            // A delegate that does not implement the method counts as a yes.
            if (delegate && delegate->respondsToSelector(shouldReceive)
                && !msgSend<bool>(delegate.get(), shouldReceive, static_cast<NSObject*>(recognizer.get()), static_cast<NSObject*>(touch)))
                continue;
            list.push_back(recognizer);
            recognizer->trackTouch(touch);
            // Several touches can reach the same recognizer, but m_active holds it once.
            if (std::find(m_active.begin(), m_active.end(), recognizer) == m_active.end())
                m_active.push_back(recognizer);
        }
    }
}

void UITouchDelivery::deliver(UIEvent* event, UIWindow* window)
{
    // Keeps the event alive for the whole call, as a callback can lead to m_lastEvent being
    // cleared.
    Ref<UIEvent> keepEvent(event);
    m_lastEvent = event;
    std::vector<Ref<UITouch>> touches;
    for (auto& touch : event->touchList()) {
        if (touch->window() == window)
            touches.push_back(touch);
    }
    // A touch already down that comes again as began is treated as resting.
    std::erase_if(touches, [this](const Ref<UITouch>& touch) {
        // Letting it through would reset its delivery flags in mid-gesture and enter it into
        // m_liveTouches twice.
        return touch->phase() == UITouchPhaseBegan && std::find(m_liveTouches.begin(), m_liveTouches.end(), touch) != m_liveTouches.end();
    });
    for (auto& touch : touches) {
        if (touch->phase() != UITouchPhaseBegan)
            continue;
        // A view set beforehand is kept, so a synthesized touch can be aimed without a hit test.
        if (!touch->view())
            touch->setView(window->hitTest(touch->locationInWindow(), event));
        touch->resetDelivery();
        // A view without multiple touch hears only its first finger; the
        // recognizers still see every one.
        UIView* view = touch->view();
        bool viewBusy = view && !view->isMultipleTouchEnabled() && std::any_of(m_liveTouches.begin(), m_liveTouches.end(), [view](const Ref<UITouch>& other) {
            auto& delivery = other->delivery();
            bool down = other->phase() != UITouchPhaseEnded && other->phase() != UITouchPhaseCancelled;
            return down && other->view() == view && !delivery.finished && !delivery.cancelledForView;
        });
        // Has to come after the busy check, or the touch would find itself on the view. Say finger
        // A rests on a single-touch view and finger B lands there: B is marked cancelledForView,
        // and the view hears nothing of B even after A lifts. Had A already been cancelled for the
        // view, B would get through.
        m_liveTouches.push_back(touch);
        if (viewBusy)
            touch->delivery().cancelledForView = true;
        gatherRecognizers(touch.get());
    }

    // Recognizers first, phase by phase, each with its own touches.
    ++m_depth;
    for (UITouchPhase phase : { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded, UITouchPhaseCancelled }) {
        // Built anew for each phase and without duplicates, so two fingers moving under one
        // recognizer give a single touchesMoved with both.
        std::vector<Ref<UIGestureRecognizer>> recognizers;
        for (auto& touch : touches) {
            if (touch->phase() != phase)
                continue;
            for (auto& recognizer : touch->recognizers()) {
                if (std::find(recognizers.begin(), recognizers.end(), recognizer) == recognizers.end())
                    recognizers.push_back(recognizer);
            }
        }
        for (auto& recognizer : recognizers) {
            std::vector<Ref<NSObject>> mine;
            for (auto& touch : touches) {
                // Tracking is asked again here because an earlier recognizer's callback may have
                // changed it.
                if (touch->phase() == phase && recognizer->tracks(touch.get()))
                    mine.emplace_back(touch);
            }
            if (mine.empty() || !recognizer->canReceiveTouches())
                continue;
            Ref<NSArray> set = make<NSArray>(std::move(mine));
            recognizer->noteLocation();
            switch (phase) {
            case UITouchPhaseBegan:
                recognizer->touchesBegan(set.get(), event);
                break;
            case UITouchPhaseMoved:
                recognizer->touchesMoved(set.get(), event);
                break;
            case UITouchPhaseEnded:
                recognizer->touchesEnded(set.get(), event);
                break;
            default:
                recognizer->touchesCancelled(set.get(), event);
                break;
            }
            recognizer->noteLocation();
        }
        // Lifted touches are untracked after the phase's recognizers have been called, so those
        // still find the touch among their tracked ones. settle depends on this step: it fails or
        // resets recognizers that have no tracked touches left.
        if (phase == UITouchPhaseEnded || phase == UITouchPhaseCancelled) {
            for (auto& touch : touches) {
                if (touch->phase() != phase)
                    continue;
                for (auto& recognizer : touch->recognizers())
                    recognizer->untrackTouch(touch.get());
            }
        }
    }
    --m_depth;

    // Then the views, unless a recognizer holds or cancelled the touch.
    for (auto& touch : touches) {
        // A view callback for an earlier touch can run settle or reset and drop this one. A touch
        // that moves or ends without having begun here is skipped as well.
        if (std::find(m_liveTouches.begin(), m_liveTouches.end(), touch) == m_liveTouches.end())
            continue;
        auto& delivery = touch->delivery();
        if (delivery.cancelledForView || delivery.finished)
            continue;
        // Checked before the phase: when a finger lifts and thereby makes a cancelling recognizer
        // recognize, the view gets cancelled, not ended. A view that was never sent began is told
        // nothing.
        if (cancelledByRecognizer(touch.get())) {
            delivery.cancelledForView = true;
            delivery.beganHeld = delivery.endHeld = false;
            if (delivery.beganDelivered)
                sendToView(touch.get(), UITouchPhaseCancelled, event);
            continue;
        }
        switch (touch->phase()) {
        case UITouchPhaseBegan:
            // settle sends a held began once no delaying recognizer is undecided any more.
            if (holdsBegan(touch.get())) {
                delivery.beganHeld = true;
            } else {
                // Set before the call, because the view's callback may cause a settle that reads
                // the flag.
                delivery.beganDelivered = true;
                sendToView(touch.get(), UITouchPhaseBegan, event);
            }
            break;
        case UITouchPhaseMoved:
            // Moves that arrive while began is held are dropped, not queued. The touch object
            // carries the latest location by the time the view gets its began.
            if (delivery.beganDelivered)
                sendToView(touch.get(), UITouchPhaseMoved, event);
            break;
        case UITouchPhaseEnded:
        case UITouchPhaseCancelled:
            // An end also waits for a held began, so the view cannot see the end first.
            // heldEndPhase remembers whether ended or cancelled is to be sent later.
            if (delivery.beganHeld || holdsEnd(touch.get())) {
                delivery.endHeld = true;
                delivery.heldEndPhase = touch->phase();
            } else {
                if (delivery.beganDelivered)
                    sendToView(touch.get(), touch->phase(), event);
                delivery.finished = true;
            }
            break;
        default:
            break;
        }
    }
    // Picks up the recognizer changes that m_depth kept from settling above, and removes finished
    // touches.
    settle();
}

// The view gets a set of just this touch, so two fingers moving on one view arrive as two calls.
// The strong reference keeps the view alive if its own callback removes it from the tree.
void UITouchDelivery::sendToView(UITouch* touch, UITouchPhase phase, UIEvent* event)
{
    Ref<UIView> view(touch->view());
    if (!view)
        return;
    Ref<NSArray> set = make<NSArray>(std::vector<Ref<NSObject>> { Ref<NSObject>(touch) });
    switch (phase) {
    case UITouchPhaseBegan:
        view->touchesBegan(set.get(), event);
        break;
    case UITouchPhaseMoved:
        view->touchesMoved(set.get(), event);
        break;
    case UITouchPhaseEnded:
        view->touchesEnded(set.get(), event);
        break;
    default:
        view->touchesCancelled(set.get(), event);
        break;
    }
}

// Disabled and decided recognizers do not count, so the hold ends when the last delaying one
// decides.
bool UITouchDelivery::holdsBegan(UITouch* touch) const
{
    return std::any_of(touch->recognizers().begin(), touch->recognizers().end(),
        [](const Ref<UIGestureRecognizer>& r) { return r->delaysTouchesBegan() && r->isEnabled() && r->isUndecided(); });
}

bool UITouchDelivery::holdsEnd(UITouch* touch) const
{
    return std::any_of(touch->recognizers().begin(), touch->recognizers().end(),
        [](const Ref<UIGestureRecognizer>& r) { return r->delaysTouchesEnded() && r->isEnabled() && r->isUndecided(); });
}

bool UITouchDelivery::cancelledByRecognizer(UITouch* touch) const
{
    return std::any_of(touch->recognizers().begin(), touch->recognizers().end(),
        [](const Ref<UIGestureRecognizer>& r) { return r->cancelsTouchesInView() && r->hasRecognized(); });
}

// Recognizers compete over touches that both track; on separate fingers neither excludes the
// other.
bool UITouchDelivery::shareTouches(const UIGestureRecognizer* a, const UIGestureRecognizer* b)
{
    return std::any_of(a->trackedTouches().begin(), a->trackedTouches().end(), [b](const Ref<UITouch>& touch) { return b->tracks(touch.get()); });
}

bool UITouchDelivery::isExcludedByActive(UIGestureRecognizer* recognizer)
{
    for (auto& other : std::vector<Ref<UIGestureRecognizer>>(m_active)) {
        // Ended is left out, so a completed gesture does not block another one that tracks the
        // same touches.
        if (other.get() == recognizer || !other->hasRecognized() || other->state() == UIGestureRecognizerStateEnded)
            continue;
        if (shareTouches(recognizer, other.get()) && !recognizer->canRecognizeSimultaneously(other.get()))
            return true;
    }
    return false;
}

// Fails the undecided losers: those waiting for this recognizer to fail, and those that share a
// touch with it and may not run beside it. A pending single tap that requires a double tap to fail
// is failed here when the double tap recognizes.
void UITouchDelivery::recognized(UIGestureRecognizer* recognizer)
{
    for (auto& other : std::vector<Ref<UIGestureRecognizer>>(m_active)) {
        if (other.get() == recognizer || !other->isUndecided())
            continue;
        if (other->isPending() && other->requiresFailureOf(recognizer))
            other->setState(UIGestureRecognizerStateFailed);
        else if (shareTouches(recognizer, other.get()) && !recognizer->canRecognizeSimultaneously(other.get()))
            other->setState(UIGestureRecognizerStateFailed);
    }
}

// The counterpart of recognized: when the double tap fails instead, the pending single tap is
// asked to resolve.
void UITouchDelivery::failed(UIGestureRecognizer* recognizer)
{
    for (auto& other : std::vector<Ref<UIGestureRecognizer>>(m_active)) {
        if (other.get() != recognizer && other->isPending() && other->requiresFailureOf(recognizer))
            other->resolvePending();
    }
}

void UITouchDelivery::stateChanged()
{
    // While recognizers are still being fed, settling would act before the rest had seen the
    // event. The settle at the end of deliver catches up.
    if (m_depth == 0)
        settle();
}

void UITouchDelivery::forget(UIGestureRecognizer* recognizer)
{
    for (auto& touch : m_liveTouches)
        std::erase(touch->recognizers(), Ref<UIGestureRecognizer>(recognizer));
    std::erase(m_active, Ref<UIGestureRecognizer>(recognizer));
}

void UITouchDelivery::reset()
{
    // The lists are moved out first, so callbacks made during the reset find no live touches and
    // no active recognizers.
    auto recognizers = std::move(m_active);
    auto touches = std::move(m_liveTouches);
    m_active.clear();
    m_liveTouches.clear();
    for (auto& touch : touches) {
        // Has to precede resetDelivery, which empties the list walked here.
        for (auto& recognizer : touch->recognizers())
            recognizer->untrackTouch(touch.get());
        touch->resetDelivery();
    }
    for (auto& recognizer : recognizers)
        recognizer->resetToPossible();
    m_lastEvent = nullptr;
}

void UITouchDelivery::settle()
{
    if (m_settling)
        return;
    m_settling = true;
    // A view callback may clear m_lastEvent through reset, so this call holds its own reference.
    Ref<UIEvent> event = m_lastEvent;
    // One round can open the way for the next. If a delaying tap recognizer has lost its touch
    // undecided, round one fails it, sends the held began and end, removes the touch and resets
    // the recognizer; round two finds nothing to do and stops. The limit of 8 ends the loop even
    // if recognizers keep changing state.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        // A recognizer that lost all its touches without deciding, and is
        // not waiting for more, has failed.
        for (auto& recognizer : std::vector<Ref<UIGestureRecognizer>>(m_active)) {
            if (recognizer->isUndecided() && !recognizer->isPending() && recognizer->trackedTouches().empty() && !recognizer->isWaitingForMoreTouches()) {
                ++m_depth;
                recognizer->setState(UIGestureRecognizerStateFailed);
                --m_depth;
                changed = true;
            }
        }
        for (auto& touch : std::vector<Ref<UITouch>>(m_liveTouches)) {
            auto& delivery = touch->delivery();
            if (delivery.finished || delivery.cancelledForView)
                continue;
            if (cancelledByRecognizer(touch.get())) {
                delivery.cancelledForView = true;
                if (delivery.beganDelivered)
                    sendToView(touch.get(), UITouchPhaseCancelled, event.get());
                delivery.beganHeld = delivery.endHeld = false;
                changed = true;
                continue;
            }
            if (delivery.beganHeld && !holdsBegan(touch.get())) {
                delivery.beganHeld = false;
                delivery.beganDelivered = true;
                sendToView(touch.get(), UITouchPhaseBegan, event.get());
                changed = true;
            }
            // Placed after the began step, so a quick tap that was held whole reaches the view as
            // began and then ended in the same round.
            if (delivery.endHeld && !delivery.beganHeld && !holdsEnd(touch.get())) {
                delivery.endHeld = false;
                delivery.finished = true;
                if (delivery.beganDelivered)
                    sendToView(touch.get(), delivery.heldEndPhase, event.get());
                changed = true;
            }
        }
        // A touch that was cancelled for its view but is still down stays listed, so a repeated
        // began from it is still taken as resting.
        std::erase_if(m_liveTouches, [](const Ref<UITouch>& touch) {
            auto& delivery = touch->delivery();
            bool lifted = touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled;
            return delivery.finished || (lifted && !delivery.endHeld && !delivery.beganHeld);
        });
        for (auto& recognizer : std::vector<Ref<UIGestureRecognizer>>(m_active)) {
            UIGestureRecognizerState state = recognizer->state();
            bool terminal = state == UIGestureRecognizerStateEnded || state == UIGestureRecognizerStateCancelled || state == UIGestureRecognizerStateFailed;
            // Waits for the last finger to lift, so a decided recognizer does not start over with
            // touches of the old gesture.
            if (terminal && recognizer->trackedTouches().empty()) {
                recognizer->resetToPossible();
                changed = true;
            }
        }
        // Pending recognizers and those waiting for more touches stay active, ready for what comes
        // next.
        std::erase_if(m_active, [](const Ref<UIGestureRecognizer>& recognizer) {
            return recognizer->isUndecided() && !recognizer->isPending() && recognizer->trackedTouches().empty() && !recognizer->isWaitingForMoreTouches();
        });
        if (!changed)
            break;
    }
    // The event is kept for sending held phases later; with no live touch there are none.
    if (m_liveTouches.empty())
        m_lastEvent = nullptr;
    m_settling = false;
}
