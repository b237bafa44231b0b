/*
 * Turns the touches on one alert button into a highlight and a tap. The highlight starts with the
 * touch, follows whether the finger is inside the bounds, and ends on lift or cancel. Only a lift
 * inside the bounds passes the button's index to the alert.
 */
#include "UIAlertControllerActionView.h"

#include "ClassBuilder.h"
#include "UIAlertView.h"
#include "UITouch.h"

OBJC_IMPLEMENT_CLASS(UIAlertControllerActionView)

UIAlertControllerActionView::UIAlertControllerActionView(UIAlertView* alert, NSInteger index, std::string title)
    : m_alert(alert)
    , m_index(index)
    , m_title(std::move(title))
{
}

bool UIAlertControllerActionView::isInside(NSArray* touches) const
{
    // Only the first touch counts; with no touch the answer is false.
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    return touch && CGRectContainsPoint(bounds(), touch->locationInView(this));
}

void UIAlertControllerActionView::touchesBeganImpl(NSArray*, UIEvent*)
{
    m_highlighted = true;
    setNeedsDisplay();
}

void UIAlertControllerActionView::touchesMovedImpl(NSArray* touches, UIEvent*)
{
    m_highlighted = isInside(touches);
    setNeedsDisplay();
}

void UIAlertControllerActionView::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    // The tap can dismiss the alert and drop the last reference to this view while the handler
    // still runs.
    KeepAlive keep(this);
    m_highlighted = false;
    setNeedsDisplay();
    if (!isInside(touches))
        return;
    if (Ref<UIAlertView> alert = m_alert.lock())
        alert->buttonTapped(m_index);
}

void UIAlertControllerActionView::touchesCancelledImpl(NSArray*, UIEvent*)
{
    m_highlighted = false;
    setNeedsDisplay();
}

void UIAlertControllerActionView::describe(objc::ClassBuilder<UIAlertControllerActionView>& b)
{
    b.getter<&UIAlertControllerActionView::title>("title");
    b.getter<&UIAlertControllerActionView::index>("index");
    b.getter<&UIAlertControllerActionView::isHighlighted>("isHighlighted");
}
