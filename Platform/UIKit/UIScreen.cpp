/*
 * Holds the bounds and scale of one shared screen, made on first request, and supplies its scale
 * to the graphics code.
 */
#include "UIScreen.h"

#include "ClassBuilder.h"
#include "UIGraphics.h"

OBJC_IMPLEMENT_CLASS(UIScreen)

void UIScreen::setScale(CGFloat scale)
{
    m_scale = scale;
}

void UIScreen::setBounds(CGRect bounds)
{
    m_bounds = bounds;
}

UIScreen* UIScreen::mainScreen()
{
    // The static reference owns the screen, so callers may keep the plain pointer.
    static Ref<UIScreen> screen = make<UIScreen>();
    return screen.get();
}

CGRect UIScreen::applicationFrame() const
{
    // Below the 20-point status bar.
    return { { 0, 20 }, { m_bounds.size.width, m_bounds.size.height - 20 } };
}

namespace {

Ref<NSObject> mainScreenOf() { return Ref<NSObject>(UIScreen::mainScreen()); }

}

OBJC_LOAD_HOOK(installScreenScale)
{
    // The scale is read at each request, so a later setScale takes effect without installing the
    // provider again.
    UIGraphicsSetMainScreenScaleProvider([] { return UIScreen::mainScreen()->scale(); });
}

void UIScreen::describe(objc::ClassBuilder<UIScreen>& b)
{
    b.classMethod<&mainScreenOf>("mainScreen");
    b.property<&UIScreen::bounds, &UIScreen::setBounds>("bounds");
    b.property<&UIScreen::scale, &UIScreen::setScale>("scale");
    b.getter<&UIScreen::applicationFrame>("applicationFrame");
}
