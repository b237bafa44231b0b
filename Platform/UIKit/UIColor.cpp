/*
 * Wraps a Core Graphics colour in an object that can be built from several colour models, taken
 * apart again, drawn with, compared and archived. The factories all end in a gray colour with two
 * components or an RGB one with four, except that an existing Core Graphics colour is wrapped as
 * it is. Alpha is the last component in both forms, and the accessors and coding methods rely on
 * that layout. Deriving a colour makes a new object and leaves the source unchanged.
 */
#include "UIColor.h"

#include "CGContext.h"
#include "ClassBuilder.h"
#include "UIGraphics.h"

#include <algorithm>
#include <cmath>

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

Ref<UIColor> UIColor::colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness, CGFloat alpha)
{
    // NaN becomes 0 because clamping would let it through, and it would then be turned into an
    // array index. Alpha skips this step and is passed on as given.
    auto unit = [](CGFloat v) { return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0); };
    CGFloat h = unit(hue), s = unit(saturation), v = unit(brightness);
    // Hue 1 is the same red as hue 0. Without this case the sector would be 6, one past the end of
    // the table.
    CGFloat sector = h >= 1 ? 0 : h * 6;
    int i = static_cast<int>(std::floor(sector));
    CGFloat f = sector - i;
    CGFloat p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // One row per sixth of the colour wheel. Hue 0.25 at full saturation and brightness gives
    // sector 1.5, so row 1 with f 0.5, p 0 and q 0.5: the colour (0.5, 1, 0).
    CGFloat rgb[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
    return colorWithRed(rgb[i][0], rgb[i][1], rgb[i][2], alpha);
}

// Each call to a named colour makes a new object, so compare them with isEqual, not by pointer.
// Those built from a white value are gray colours and answer getWhite; those built from red, green
// and blue do not.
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

Ref<UIColor> UIColor::lightTextColor() { return colorWithWhite(1, 0.6); }
Ref<UIColor> UIColor::darkTextColor() { return colorWithWhite(0, 1); }
Ref<UIColor> UIColor::groupTableViewBackgroundColor() { return colorWithRed(0.937, 0.937, 0.957, 1); }

Ref<UIColor> UIColor::colorWithAlphaComponent(CGFloat alpha) const
{
    // This is a copy, so replacing its last entry does not touch this colour. The model is kept,
    // so a gray colour stays gray.
    auto components = m_color->components();
    components.back() = alpha;
    return make<UIColor>(make<::CGColor>(m_color->model(), components));
}

bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    // The model is not checked, so gray colours are answered too. Outputs passed as null are
    // skipped.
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
    // An RGB colour is refused even when its three parts are equal, and the outputs are then left
    // untouched.
    if (m_color->model() != CGColorSpaceModel::Monochrome)
        return false;
    if (white)
        *white = m_color->components()[0];
    if (alpha)
        *alpha = m_color->components()[1];
    return true;
}

bool UIColor::getHue(CGFloat* hue, CGFloat* saturation, CGFloat* brightness, CGFloat* alpha) const
{
    CGFloat rgba[4];
    m_color->getRGBA(rgba);
    CGFloat max = std::max({ rgba[0], rgba[1], rgba[2] }), min = std::min({ rgba[0], rgba[1], rgba[2] });
    CGFloat delta = max - min;
    // Grays have no hue; they keep 0 and skip the divisions by delta, which would be zero.
    CGFloat h = 0;
    if (delta > 0) {
        // Adding 6 before the remainder keeps the hue from going negative: (1, 0, 0.5) gives -0.5,
        // then 5.5, and about 0.917 after the division by 6. On a tie the earlier test wins, so
        // yellow is handled here and gives 1/6.
        if (max == rgba[0])
            h = std::fmod((rgba[1] - rgba[2]) / delta + 6, 6);
        else if (max == rgba[1])
            h = (rgba[2] - rgba[0]) / delta + 2;
        else
            h = (rgba[0] - rgba[1]) / delta + 4;
        h /= 6;
    }
    if (hue)
        *hue = h;
    // Black has a maximum of 0, so its saturation is set to 0 rather than divided.
    if (saturation)
        *saturation = max > 0 ? delta / max : 0;
    if (brightness)
        *brightness = max;
    if (alpha)
        *alpha = rgba[3];
    return true;
}

void UIColor::set() const
{
    setFill();
    setStroke();
}

void UIColor::setFill() const
{
    CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), m_color.get());
}

void UIColor::setStroke() const
{
    CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), m_color.get());
}

bool UIColor::isEqual(const NSObject* other) const
{
    // The cast only drops const to suit objc_cast; nothing is changed. Null or an object of
    // another class compares unequal.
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

void UIColor::encodeWithCoder(NSCoder* coder) const
{
    const auto& c = m_color->components();
    // The count tells the decoder which keys to expect: 2 for gray, 4 for RGB.
    coder->encodeInteger(static_cast<NSInteger>(c.size()), "UIColorComponentCount");
    if (m_color->model() == CGColorSpaceModel::Monochrome) {
        coder->encodeDouble(c[0], "UIWhite");
    } else {
        coder->encodeDouble(c[0], "UIRed");
        coder->encodeDouble(c[1], "UIGreen");
        coder->encodeDouble(c[2], "UIBlue");
    }
    coder->encodeDouble(c.back(), "UIAlpha");
}

bool UIColor::initWithCoder(NSCoder* coder)
{
    NSInteger count = coder->decodeIntegerForKey("UIColorComponentCount");
    CGFloat alpha = coder->decodeDoubleForKey("UIAlpha");
    // The component keys are read only once the count has chosen the model.
    if (count == 2)
        m_color = ::CGColor::createGray(coder->decodeDoubleForKey("UIWhite"), alpha);
    else if (count == 4)
        m_color = ::CGColor::createRGB(coder->decodeDoubleForKey("UIRed"), coder->decodeDoubleForKey("UIGreen"), coder->decodeDoubleForKey("UIBlue"), alpha);
    else if (!coder->hasFailed())
        coder->failWithReason("UIColor archive has neither 2 nor 4 components");
    // Checked last so that a failure while reading a component is reported as well; by then
    // m_color may already have been replaced.
    return !coder->hasFailed();
}

void UIColor::describe(objc::ClassBuilder<UIColor>& b)
{
    b.adopts<NSCoding>();
}
