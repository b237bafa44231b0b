#pragma once

#include "UIKitTypes.h"
#include "UIResponder.h"

#include <vector>

class UIGestureRecognizer;
class UIView;
class UIWindow;

// One finger on the screen. Its attributes are set through the platform's
// setters (several of them private names), which are real methods in the
// method table so synthesized touches can be built through msgSend.
class UITouch : public NSObject {
    OBJC_CLASS(UITouch, NSObject)
public:
    UITouch() = default;

    UIWindow* window() const { return m_window.get(); }
    void setWindow(UIWindow* window);
    UIView* view() const { return m_view.get(); }
    void setView(UIView* view);
    UIView* gestureView() const { return m_gestureView.get(); }
    void setGestureView(UIView* view);
    UITouchPhase phase() const { return m_phase; }
    void setPhase(UITouchPhase phase);
    NSUInteger tapCount() const { return m_tapCount; }
    void setTapCount(NSUInteger count);
    NSTimeInterval timestamp() const { return m_timestamp; }
    void setTimestamp(NSTimeInterval timestamp);
    bool isTap() const { return m_isTap; }
    void setIsTap(bool isTap);
    bool isFirstTouchForView() const { return m_firstTouchForView; }
    void setIsFirstTouchForView(bool first) { m_firstTouchForView = first; }
    NSObject* hidEvent() const { return m_hidEvent.get(); }
    void setHidEvent(NSObject* event) { m_hidEvent = event; }

    // Window coordinates; `reset` also makes the previous location this one.
    void setLocationInWindow(CGPoint location, bool resetPrevious);
    CGPoint locationInWindow() const { return m_locationInWindow; }
    CGPoint previousLocationInWindow() const { return m_previousLocationInWindow; }
    // A null view means the touch's window.
    CGPoint locationInView(const UIView* view) const;
    CGPoint previousLocationInView(const UIView* view) const;

    Ref<NSArray> gestureRecognizers() const;

    // Delivery state kept by the window's dispatch.
    std::vector<Ref<UIGestureRecognizer>>& recognizers() { return m_recognizers; }
    struct Delivery {
        bool beganDelivered { false };
        bool beganHeld { false };
        bool endHeld { false };
        bool cancelledForView { false };
        bool finished { false };
        UITouchPhase heldEndPhase { UITouchPhaseEnded };
    };
    Delivery& delivery() { return m_delivery; }
    void resetDelivery();

    std::string description() const override;

    static void describe(objc::ClassBuilder<UITouch>& builder);

private:
    Ref<UIWindow> m_window;
    Ref<UIView> m_view;
    Ref<UIView> m_gestureView;
    UITouchPhase m_phase { UITouchPhaseBegan };
    NSUInteger m_tapCount { 0 };
    NSTimeInterval m_timestamp { 0 };
    bool m_isTap { false };
    bool m_firstTouchForView { false };
    Ref<NSObject> m_hidEvent;
    CGPoint m_locationInWindow {};
    CGPoint m_previousLocationInWindow {};
    std::vector<Ref<UIGestureRecognizer>> m_recognizers;
    Delivery m_delivery;
};
