/*
 * Sets up a non-opaque window at the text effects level and reports a hit on the window itself as
 * no hit, leaving touches to its subviews.
 */
#include "UITextEffectsWindow.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITextEffectsWindow)

UITextEffectsWindow::UITextEffectsWindow(CGRect frame)
    : UIWindow(frame)
{
    setWindowLevel(UIWindowLevelTextEffects);
    setOpaque(false);
}

UIView* UITextEffectsWindow::hitTest(CGPoint point, UIEvent* event)
{
    UIView* hit = UIWindow::hitTest(point, event);
    return hit == this ? nullptr : hit;
}
