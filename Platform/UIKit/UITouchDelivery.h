#pragma once

#include "UIGestureRecognizer.h"
#include "UITouch.h"

#include <vector>

class UIEvent;
class UIWindow;

// The window's touch dispatch: gathers a new touch's gesture recognizers from
// its view and the view's ancestors, feeds the recognizers, then delivers the
// touches to the views through the responder chain, holding back or
// cancelling view delivery as the recognizers' delays and cancels ask.
class UITouchDelivery {
public:
    static UITouchDelivery& shared();

    void deliver(UIEvent* event, UIWindow* window);

    // From UIGestureRecognizer::setState.
    bool isExcludedByActive(UIGestureRecognizer* recognizer);
    void recognized(UIGestureRecognizer* recognizer);
    void failed(UIGestureRecognizer* recognizer);
    void stateChanged();
    void forget(UIGestureRecognizer* recognizer);

    // Touches whose view delivery is not finished yet, for tests.
    size_t liveTouchCount() const { return m_liveTouches.size(); }
    // Forgets every touch in progress and returns the recognizers to
    // Possible, without telling views: for a fresh start after a gesture
    // was abandoned half way (its touches never lifted).
    void reset();

private:
    void gatherRecognizers(UITouch* touch);
    void settle();
    bool holdsBegan(UITouch* touch) const;
    bool holdsEnd(UITouch* touch) const;
    bool cancelledByRecognizer(UITouch* touch) const;
    static bool shareTouches(const UIGestureRecognizer* a, const UIGestureRecognizer* b);
    static void sendToView(UITouch* touch, UITouchPhase phase, UIEvent* event);

    std::vector<Ref<UITouch>> m_liveTouches;
    std::vector<Ref<UIGestureRecognizer>> m_active;
    Ref<UIEvent> m_lastEvent;
    int m_depth { 0 };
    bool m_settling { false };
};
