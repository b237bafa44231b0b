#include "UIColor.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIColor)

Ref<UIColor> UIColor::colorWithWhite(CGFloat white, CGFloat alpha)
{
    return make<UIColor>(CGColor::createGray(white, alpha));
}

Ref<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return make<UIColor>(CGColor::createRGB(red, green, blue, alpha));
}

Ref<UIColor> UIColor::colorWithCGColor(::CGColor* color)
{
    return color ? make<UIColor>(Ref<::CGColor>(color)) : nullptr;
}

Ref<UIColor> UIColor::blackColor() { return colorWithWhite(0, 1); }
Ref<UIColor> UIColor::darkGrayColor() { return colorWithWhite(1.0 / 3, 1); }
Ref<UIColor> UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3, 1); }
Ref<UIColor> UIColor::whiteColor() { return colorWithWhite(1, 1); }
Ref<UIColor> UIColor::grayColor() { return colorWithWhite(0.5, 1); }
Ref<UIColor> UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
Ref<UIColor> UIColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
Ref<UIColor> UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
Ref<UIColor> UIColor::cyanColor() { return colorWithRed(0, 1, 1, 1); }
Ref<UIColor> UIColor::yellowColor() { return colorWithRed(1, 1, 0, 1); }
Ref<UIColor> UIColor::magentaColor() { return colorWithRed(1, 0, 1, 1); }
Ref<UIColor> UIColor::orangeColor() { return colorWithRed(1, 0.5, 0, 1); }
Ref<UIColor> UIColor::purpleColor() { return colorWithRed(0.5, 0, 0.5, 1); }
Ref<UIColor> UIColor::brownColor() { return colorWithRed(0.6, 0.4, 0.2, 1); }
Ref<UIColor> UIColor::clearColor() { return colorWithWhite(0, 0); }

Ref<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const
{
    auto components = m_color->components();
    components.back() = alpha;
    return make<UIColor>(make<::CGColor>(m_color->model(), components));
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    CGFloat rgba[4];
    m_color->getRGBA(rgba);
    if (red)
        *red = rgba[0];
    if (green)
        *green = rgba[1];
    if (blue)
        *blue = rgba[2];
    if (alpha)
        *alpha = rgba[3];
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const
{
    if (m_color->model() != CGColorSpaceModel::Monochrome)
        return false;
    if (white)
        *white = m_color->components()[0];
    if (alpha)
        *alpha = m_color->components()[1];
    return true;
}

bool UIColor::isEqual(const NSObject* other) const
{
    auto* color = objc_cast<UIColor>(const_cast<NSObject*>(other));
    return color && color->m_color->isEqual(m_color.get());
}

std::string UIColor::description() const
{
    const auto& c = m_color->components();
    if (m_color->model() == CGColorSpaceModel::Monochrome)
        return objc::format("UIDeviceWhiteColorSpace %g %g", c[0], c[1]);
    return objc::format("UIDeviceRGBColorSpace %g %g %g %g", c[0], c[1], c[2], c[3]);
}
