#include "UIImage.h"

#include "CGContext.h"
#include "ClassBuilder.h"
#include "UIGraphics.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UIImage)

UIImage::UIImage(Ref<::CGImage> image, CGFloat scale)
    : m_image(std::move(image))
    , m_scale(scale > 0 && std::isfinite(scale) ? scale : 1)
{
}

Ref<UIImage> UIImage::imageWithCGImage(::CGImage* image, CGFloat scale)
{
    return image ? make<UIImage>(Ref<::CGImage>(image), scale) : nullptr;
}

CGSize UIImage::size() const
{
    if (!m_image)
        return CGSizeZero;
    return { static_cast<CGFloat>(m_image->width()) / m_scale, static_cast<CGFloat>(m_image->height()) / m_scale };
}

void UIImage::drawInRect(CGRect rect) const
{
    drawInRect(rect, 1);
}

void UIImage::drawInRect(CGRect rect, CGFloat alpha) const
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !m_image)
        return;
    CGContextSaveGState(context);
    CGContextSetAlpha(context, context->gstate().alpha * alpha);
    CGContextDrawImage(context, rect, m_image.get());
    CGContextRestoreGState(context);
}

void UIImage::drawAtPoint(CGPoint point) const
{
    drawInRect({ point, size() });
}

std::string UIImage::description() const
{
    CGSize s = size();
    return objc::format("<UIImage: %p>, {%g, %g}", this, s.width, s.height);
}

void UIImage::describe(objc::ClassBuilder<UIImage>& b)
{
    b.property<&UIImage::size>("size");
    b.property<&UIImage::scale>("scale");
}
