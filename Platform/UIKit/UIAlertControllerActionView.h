/*
 * Declares the button view an alert creates for each of its titles. The button knows its alert and
 * its index, and hands the index back on a tap.
 */
#pragma once

#include "UIView.h"

class UIAlertView;

// One button of an alert; lifting a finger inside it taps the button.
class UIAlertControllerActionView : public UIView {
    OBJC_CLASS_NAMED(UIAlertControllerActionView, "_UIAlertControllerActionView", UIView)
public:
    explicit UIAlertControllerActionView(UIAlertView* alert = nullptr, NSInteger index = 0, std::string title = {});

    std::string title() const { return m_title; }
    NSInteger index() const { return m_index; }
    bool isHighlighted() const { return m_highlighted; }

    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static void describe(objc::ClassBuilder<UIAlertControllerActionView>& builder);

private:
    bool isInside(NSArray* touches) const;

    // Weak because the alert owns its buttons; a strong reference back would keep both alive for
    // good.
    WeakPtr<UIAlertView> m_alert;
    // Position in the alert's list of titles, counted from 0.
    NSInteger m_index;
    std::string m_title;
    bool m_highlighted { false };
};
