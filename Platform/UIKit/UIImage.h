#pragma once

#include "CGGeometry.h"
#include "CGImage.h"
#include "NSObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CGContext;

// A bitmap with a scale: `size` is in points, the pixels are `size × scale`.
class UIImage : public NSObject {
    OBJC_CLASS(UIImage, NSObject)
public:
    explicit UIImage(Ref<::CGImage> image = nullptr, CGFloat scale = 1);
    static Ref<UIImage> imageWithCGImage(::CGImage* image, CGFloat scale = 1);

    ::CGImage* CGImage() const { return m_image.get(); }
    CGSize size() const;
    CGFloat scale() const { return m_scale; }

    // Draws into the current context (UIGraphicsGetCurrentContext).
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGFloat alpha) const;
    void drawAtPoint(CGPoint point) const;

    std::string description() const override;
    static void describe(objc::ClassBuilder<UIImage>& builder);

private:
    Ref<::CGImage> m_image;
    CGFloat m_scale;
};
