#include "UINavigationItemButtonView.h"

#include "ClassBuilder.h"
#include "UIColor.h"
#include "UIControlDrawing.h"
#include "UITouch.h"

OBJC_IMPLEMENT_CLASS(UINavigationItemButtonView)

void UINavigationItemButtonView::setPressed(bool pressed)
{
    m_pressed = pressed;
    setNeedsDisplay();
}

void UINavigationItemButtonView::setTitle(const std::string& title)
{
    m_title = title;
    setNeedsDisplay();
}

UINavigationItemButtonView::UINavigationItemButtonView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    // A hit test finds the bar, which hands this button the finger on it.
    setUserInteractionEnabled(false);
}

void UINavigationItemButtonView::drawRect(CGRect)
{
    Ref<UIColor> color = UIControlDrawing::tintColor();
    if (m_pressed)
        color = color->colorWithAlphaComponent(0.3);
    UIControlDrawing::drawCenteredText("\u2039 " + m_title, bounds(), color.get(), 17);
}

bool UINavigationItemButtonView::isInside(NSArray* touches) const
{
    auto* touch = static_cast<UITouch*>(touches->firstObject());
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
    KeepAlive keep(this);
    bool inside = isInside(touches);
    setPressed(false);
    if (inside && m_tapped) {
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
    b.property<&UINavigationItemButtonView::isPressed, &UINavigationItemButtonView::setPressed>("pressed", { .getter = "isPressed" });
}
