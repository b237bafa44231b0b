/*
 * Draws the chevron itself and leaves the title to a label. The bar passes touches in: a touch
 * down presses the button, moves update the press by position, and a lift inside clears it and
 * then runs the tap handler. A cancelled touch only clears the press.
 */
#include "UINavigationItemButtonView.h"

#include "ClassBuilder.h"
#include "UIColor.h"
#include "UIControlDrawing.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UINavigationItemButtonView)

UINavigationItemButtonView::UINavigationItemButtonView(CGRect frame)
    : UIView(frame)
    , m_label(UIControlDrawing::makeBarTitleLabel(17))
{
    setOpaque(false);
    // A hit test finds the bar, which hands this button the finger on it.
    setUserInteractionEnabled(false);
    m_label->setTextAlignment(NSTextAlignmentLeft);
    m_label->setTextColor(UIControlDrawing::barItemColor(true, false).get());
    addSubview(m_label.get());
}

void UINavigationItemButtonView::setPressed(bool pressed)
{
    m_pressed = pressed;
    // The label takes its new colour at once, but the chevron is painted in drawRect() from
    // m_pressed and needs the redraw.
    m_label->setTextColor(UIControlDrawing::barItemColor(true, pressed).get());
    setNeedsDisplay();
}

std::string UINavigationItemButtonView::title() const
{
    NSString* text = m_label->text();
    return text ? text->UTF8String() : std::string();
}

void UINavigationItemButtonView::setTitle(const std::string& title)
{
    m_label->setText(title);
    setNeedsLayout();
}

CGFloat UINavigationItemButtonView::preferredWidth() const
{
    // Rounded up so a fraction of a point doesn't cut the title short: a title 41.3 wide gives 18
    // + 42 = 60.
    return chevronWidth + std::ceil(m_label->sizeThatFits(CGSizeZero).width);
}

void UINavigationItemButtonView::layoutSubviews()
{
    CGRect bounds = this->bounds();
    // Clamped at zero, for a button narrower than the chevron.
    m_label->setFrame(CGRectMake(bounds.origin.x + chevronWidth, bounds.origin.y, std::max<CGFloat>(0, bounds.size.width - chevronWidth), bounds.size.height));
}

void UINavigationItemButtonView::drawRect(CGRect)
{
    CGRect bounds = this->bounds();
    UIControlDrawing::drawCenteredText("\u2039", CGRectMake(bounds.origin.x, bounds.origin.y, chevronWidth, bounds.size.height),
        UIControlDrawing::barItemColor(true, m_pressed).get(), 17);
}

bool UINavigationItemButtonView::isInside(NSArray* touches) const
{
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    // The negative inset adds 20 points on each side, so a button 60 wide accepts x from -20 up to
    // 80. No touch counts as outside.
    return touch && CGRectContainsPoint(CGRectInset(bounds(), -20, -20), touch->locationInView(this));
}

void UINavigationItemButtonView::touchesBeganImpl(NSArray*, UIEvent*)
{
    setPressed(true);
}

void UINavigationItemButtonView::touchesMovedImpl(NSArray* touches, UIEvent*)
{
    setPressed(isInside(touches));
}

void UINavigationItemButtonView::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    // The handler pops the bar, which may release this view while the method is still running.
    KeepAlive keep(this);
    bool inside = isInside(touches);
    setPressed(false);
    if (inside && m_tapped) {
        // Runs a copy, since the handler may lead to setTapHandler() replacing m_tapped during the
        // call.
        auto handler = m_tapped;
        handler();
    }
}

void UINavigationItemButtonView::touchesCancelledImpl(NSArray*, UIEvent*)
{
    setPressed(false);
}

void UINavigationItemButtonView::describe(objc::ClassBuilder<UINavigationItemButtonView>& b)
{
    b.property<&UINavigationItemButtonView::title, &UINavigationItemButtonView::setTitle>("title");
    b.property<&UINavigationItemButtonView::titleLabel>("titleLabel");
    b.property<&UINavigationItemButtonView::isPressed, &UINavigationItemButtonView::setPressed>("pressed", { .getter = "isPressed" });
}
