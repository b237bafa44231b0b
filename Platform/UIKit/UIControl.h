#pragma once

#include "UIView.h"

#include <vector>

class UITouch;

// The base of the controls: touch tracking with the platform's control
// events (down, drag inside/outside, up inside/outside, cancel) and
// target-action. Actions travel `sendAction:to:forEvent:` → the application's
// `sendAction:to:from:forEvent:` → the target, all through the runtime.
class UIControl : public UIView {
    OBJC_CLASS(UIControl, UIView)
public:
    explicit UIControl(CGRect frame = CGRectZero, Ref<CALayer> layer = nullptr);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    UIControlState state() const;

    // A null target sends up the responder chain. Targets are not retained.
    void addTarget(NSObject* target, SEL action, UIControlEvents events);
    // A null action removes every action of the target for those events.
    void removeTarget(NSObject* target, SEL action, UIControlEvents events);
    Ref<NSArray> allTargets() const;
    UIControlEvents allControlEvents() const;
    // Selector names, or null when the target has none for the event.
    Ref<NSArray> actionsForTarget(NSObject* target, UIControlEvents event) const;

    void sendActionsForControlEvents(UIControlEvents events);
    void sendAction(SEL action, NSObject* target, UIEvent* event);
    void sendActionImpl(SEL action, NSObject* target, UIEvent* event);

    virtual bool beginTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual bool continueTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void endTrackingWithTouch(UITouch* touch, UIEvent* event);
    virtual void cancelTrackingWithEvent(UIEvent* event);

    // How far outside its bounds a finger still counts as inside.
    static constexpr CGFloat touchSlop = 70;
    bool isInsideForTracking(CGPoint point) const;

    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static void describe(objc::ClassBuilder<UIControl>& builder);

private:
    void sendEvents(UIControlEvents events, UIEvent* event);

    struct Action {
        WeakPtr<NSObject> target;
        bool hasTarget;
        SEL action;
        UIControlEvents events;
    };
    std::vector<Action> m_actions;
    bool m_enabled { true };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_tracking { false };
    bool m_touchInside { false };
};
