/*
 * Holds colours whose components are brought into range once, in the constructor, so that
 * comparison, hashing and drawing can rely on them. Grey and RGB keep separate layouts with alpha
 * last, and getRGBA turns either into four values. The free functions wrap the methods and accept
 * null.
 */
#include "CGColor.h"

#include "ClassBuilder.h"

#include <algorithm>
#include <cmath>
#include <functional>

OBJC_IMPLEMENT_CLASS(CGColor)

namespace {

std::vector<CGFloat> clamped(std::vector<CGFloat> components)
{
    // NaN is tested first because std::clamp would pass it through. Otherwise 1.5 becomes 1 and
    // -0.2 becomes 0.
    for (CGFloat& c : components)
        c = std::isnan(c) ? 0 : std::clamp(c, 0.0, 1.0);
    return components;
}

}

CGColor::CGColor(CGColorSpaceModel model, std::vector<CGFloat> components)
    : m_model(model)
    , m_components(clamped(std::move(components)))
{
    // Fixes the length the other methods index by: extra values are dropped and missing ones
    // become 1, so RGB { 0.2, 0.4 } is stored as { 0.2, 0.4, 1, 1 }.
    size_t expected = model == CGColorSpaceModel::RGB ? 4 : 2;
    m_components.resize(expected, 1.0);
}

Ref<CGColor> CGColor::createGray(CGFloat white, CGFloat alpha)
{
    return make<CGColor>(CGColorSpaceModel::Monochrome, std::vector<CGFloat> { white, alpha });
}

Ref<CGColor> CGColor::createRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return make<CGColor>(CGColorSpaceModel::RGB, std::vector<CGFloat> { red, green, blue, alpha });
}

void CGColor::getRGBA(CGFloat rgba[4]) const
{
    if (m_model == CGColorSpaceModel::RGB) {
        std::copy_n(m_components.begin(), 4, rgba);
    } else {
        rgba[0] = rgba[1] = rgba[2] = m_components[0];
        rgba[3] = m_components[1];
    }
}

bool CGColor::isEqual(const NSObject* other) const
{
    auto* color = objc_cast<CGColor>(const_cast<NSObject*>(other));
    // The model counts: grey 1 and RGB 1, 1, 1 differ here although getRGBA gives the same values
    // for both.
    return color && color->m_model == m_model && color->m_components == m_components;
}

size_t CGColor::hash() const
{
    // Mixes the same fields that isEqual compares, so equal colours get equal hashes.
    size_t h = static_cast<size_t>(m_model);
    for (CGFloat c : m_components)
        h = h * 31 + std::hash<CGFloat>()(c);
    return h;
}

std::string CGColor::description() const
{
    std::string text = m_model == CGColorSpaceModel::RGB ? "<CGColor RGB" : "<CGColor Gray";
    for (CGFloat c : m_components)
        text += objc::format(" %g", c);
    return text + ">";
}

size_t CGColorGetNumberOfComponents(const CGColor* color)
{
    return color ? color->components().size() : 0;
}

const CGFloat* CGColorGetComponents(const CGColor* color)
{
    // Points into the colour's own storage and is valid only while the colour lives.
    return color ? color->components().data() : nullptr;
}

CGFloat CGColorGetAlpha(const CGColor* color)
{
    return color ? color->alpha() : 0;
}

bool CGColorEqualToColor(const CGColor* a, const CGColor* b)
{
    // Two nulls are equal; a null and a colour are not.
    return a == b || (a && b && a->isEqual(b));
}
