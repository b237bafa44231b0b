/*
 * Draws an on/off switch and turns touches into state changes. The constructor picks an inner view
 * by system version and lays it, not opaque, over the track and knob that drawRect paints on the
 * switch itself. A touch runs from beginTrackingWithTouch, which stores the start position, to
 * endTrackingWithTouch, which works out the new state and sends the action. Both ways of setting
 * the state end in the two-argument setOn, so the redraw is requested in one place.
 */
#include "UISwitch.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSProcessInfo.h"
#include "UIControlDrawing.h"
#include "UISwitchVisualElement.h"
#include "UITouch.h"
#include "_UISwitchInternalView.h"
#include "_UISwitchInternalViewNeueStyle1.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UISwitch)

namespace {

// A drag shorter than this counts as a tap.
constexpr CGFloat dragThreshold = 8;

}

UISwitch::UISwitch(CGRect frame)
    : UIControl(frame)
{
    // Only the rounded track is painted, so what lies behind must show at the corners.
    setOpaque(false);
    // The default 51 by 31 applies only when both sides are missing; a frame of 100 by 0 is kept
    // as given.
    if (frame.size.width <= 0 && frame.size.height <= 0)
        setFrame({ frame.origin, defaultSize });
    long major = NSProcessInfo::processInfo()->operatingSystemVersion().majorVersion;
    Ref<UIView> inner;
    if (major >= 10)
        inner = m_visualElement = make<UISwitchVisualElement>();
    else if (major >= 7)
        inner = m_control = make<_UISwitchInternalViewNeueStyle1>();
    else
        inner = m_control = make<_UISwitchInternalView>();
    inner->setOpaque(false);
    // From 7.0 on the touches land on a track view inside the inner view.
    if (major >= 7) {
        auto track = make<UIView>();
        track->setOpaque(false);
        inner->addSubview(track.get());
    }
    addSubview(inner.get());
    setNeedsLayout();
}

void UISwitch::setOn(bool on)
{
    setOn(on, false);
}

void UISwitch::setOn(bool on, bool)
{
    // Setting the current state again costs no redraw.
    if (m_on == on)
        return;
    m_on = on;
    setNeedsDisplay();
}

void UISwitch::setOnTintColor(UIColor* color)
{
    m_onTintColor = color;
    setNeedsDisplay();
}

UIView* UISwitch::innerView() const
{
    // The constructor fills exactly one of the two members, so the other is the answer when the
    // first is null.
    return m_visualElement ? m_visualElement.get() : m_control.get();
}

CGSize UISwitch::sizeThatFits(CGSize) const
{
    return defaultSize;
}

void UISwitch::layoutSubviews()
{
    UIView* inner = innerView();
    inner->setFrame(bounds());
    // The track view gets the full inner bounds, so it covers the whole switch for touches.
    for (auto& child : inner->subviewList())
        child->setFrame(inner->bounds());
}

void UISwitch::drawRect(CGRect)
{
    CGRect track = CGRectMake(0, 0, defaultSize.width, defaultSize.height);
    // Centres the fixed-size track, whatever the bounds are.
    track.origin = { CGRectGetMidX(bounds()) - track.size.width / 2, CGRectGetMidY(bounds()) - track.size.height / 2 };
    CGFloat radius = track.size.height / 2;
    if (m_on) {
        Ref<UIColor> onColor = m_onTintColor ? m_onTintColor : UIColor::colorWithRed(0.298, 0.851, 0.392, 1);
        UIControlDrawing::fillRoundedRect(track, radius, onColor.get());
    } else {
        UIControlDrawing::fillRoundedRect(track, radius, UIColor::colorWithWhite(0.9, 1).get());
        UIControlDrawing::strokeRoundedRect(track, radius, 1.5, UIColor::colorWithWhite(0.8, 1).get());
    }
    // The knob keeps a gap of 2 on each side: 31 - 4 = 27 wide. In bounds of 51 by 31 it starts at
    // x = 2 when off and at 51 - 2 - 27 = 22 when on.
    CGFloat knob = track.size.height - 4;
    CGFloat x = m_on ? CGRectGetMaxX(track) - 2 - knob : track.origin.x + 2;
    CGRect knobRect = CGRectMake(x, track.origin.y + 2, knob, knob);
    UIControlDrawing::fillOval(knobRect, UIColor::whiteColor().get());
    auto outline = UIColor::colorWithWhite(0.7, 1);
    UIControlDrawing::strokeRoundedRect(knobRect, knob / 2, 0.5, outline.get());
    // Painted last, so the press darkens the knob as well as the track.
    if (isHighlighted())
        UIControlDrawing::fillRoundedRect(track, radius, UIColor::colorWithWhite(0, 0.1).get());
}

bool UISwitch::beginTrackingWithTouch(UITouch* touch, UIEvent*)
{
    m_trackingStartX = touch->locationInView(this).x;
    return true;
}

void UISwitch::endTrackingWithTouch(UITouch* touch, UIEvent*)
{
    CGFloat moved = touch->locationInView(this).x - m_trackingStartX;
    bool on = m_on;
    // From a start at 10, a lift at 30 moves 20 and switches on; a lift at 14 moves only 4 and
    // toggles if still inside. A drag counts even when it ends outside.
    if (std::abs(moved) >= dragThreshold)
        on = moved > 0;
    else if (isTouchInside())
        on = !m_on;
    if (on == m_on)
        return;
    // The state is stored before the action goes out, so handlers read the new value.
    setOn(on, true);
    sendActionsForControlEvents(UIControlEventValueChanged);
}

namespace {

using SetOn = void (UISwitch::*)(bool);
using SetOnAnimated = void (UISwitch::*)(bool, bool);

}

void UISwitch::describe(objc::ClassBuilder<UISwitch>& b)
{
    // The cast picks the one-argument overload, which is the one a property setter needs.
    b.property<&UISwitch::isOn, static_cast<SetOn>(&UISwitch::setOn)>("on", { .getter = "isOn" });
    b.property<&UISwitch::onTintColor, &UISwitch::setOnTintColor>("onTintColor");
    b.method<static_cast<SetOnAnimated>(&UISwitch::setOn)>("setOn:animated:");
    b.ivar<&UISwitch::m_control>("_control");
    b.ivar<&UISwitch::m_visualElement>("_visualElement");
}
