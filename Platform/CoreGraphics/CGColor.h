#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

#include <vector>

enum class CGColorSpaceModel {
    Monochrome = 0,
    RGB = 1,
};

// An immutable colour: grey (white, alpha) or RGB (red, green, blue, alpha).
class CGColor : public NSObject {
    OBJC_CLASS(CGColor, NSObject)
public:
    CGColor(CGColorSpaceModel model, std::vector<CGFloat> components);
    static Ref<CGColor> createGray(CGFloat white, CGFloat alpha);
    static Ref<CGColor> createRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

    CGColorSpaceModel model() const { return m_model; }
    // Colour components followed by alpha.
    const std::vector<CGFloat>& components() const { return m_components; }
    CGFloat alpha() const { return m_components.back(); }
    // As red, green, blue, alpha whatever the colour space.
    void getRGBA(CGFloat rgba[4]) const;

    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

private:
    CGColorSpaceModel m_model;
    std::vector<CGFloat> m_components;
};

using CGColorRef = CGColor*;

size_t CGColorGetNumberOfComponents(const CGColor* color);
const CGFloat* CGColorGetComponents(const CGColor* color);
CGFloat CGColorGetAlpha(const CGColor* color);
bool CGColorEqualToColor(const CGColor* a, const CGColor* b);
