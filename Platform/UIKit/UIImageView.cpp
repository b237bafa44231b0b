/*
 * Shows one of two images inside a view, placed according to a content mode. The setters only
 * store their value and request a redraw; which image to show and where it goes is worked out
 * afresh on each draw. A null rectangle from the placement step means there is nothing to draw,
 * and drawing then leaves the view untouched.
 */
#include "UIImageView.h"

#include "ClassBuilder.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIImageView)

UIImageView::UIImageView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
}

Ref<UIImageView> UIImageView::imageViewWithImage(UIImage* image)
{
    auto view = make<UIImageView>(image ? CGRect { CGPointZero, image->size() } : CGRectZero);
    view->setImage(image);
    return view;
}

void UIImageView::setImage(UIImage* image)
{
    m_image = image;
    setNeedsDisplay();
}

void UIImageView::setHighlightedImage(UIImage* image)
{
    m_highlightedImage = image;
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UIImageView::setContentMode(UIViewContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

UIImage* UIImageView::shownImage() const
{
    // Without a highlighted image, a highlighted view goes on showing its normal one.
    if (m_highlighted && m_highlightedImage)
        return m_highlightedImage.get();
    return m_image.get();
}

CGRect UIImageView::imageRect() const
{
    CGRect box = bounds();
    // The result depends on the size of the bounds only; a shifted bounds origin does not move the
    // image.
    box.origin = CGPointZero;
    UIImage* image = shownImage();
    if (!image)
        return CGRectNull;
    CGSize size = image->size();
    // An empty image would make the aspect modes below divide by zero.
    if (size.width <= 0 || size.height <= 0)
        return CGRectNull;
    CGFloat w = box.size.width, h = box.size.height;
    switch (m_contentMode) {
    case UIViewContentModeScaleToFill:
    case UIViewContentModeRedraw:
        return box;
    case UIViewContentModeScaleAspectFit:
    case UIViewContentModeScaleAspectFill: {
        // A 200×100 image in a 100×100 box has ratios 0.5 and 1. Fit takes the smaller and gives
        // 100×50 at (0, 25), leaving bands above and below; fill takes the larger and gives
        // 200×100 at (-50, 0), reaching past both sides.
        CGFloat sx = w / size.width, sy = h / size.height;
        CGFloat s = m_contentMode == UIViewContentModeScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        CGSize scaled { size.width * s, size.height * s };
        return { { (w - scaled.width) / 2, (h - scaled.height) / 2 }, scaled };
    }
    default:
        break;
    }
    // The fixed-size modes: left, centre or right by x; top, centre or bottom by y.
    int horizontal = 1, vertical = 1;
    switch (m_contentMode) {
    case UIViewContentModeTop: vertical = 0; break;
    case UIViewContentModeBottom: vertical = 2; break;
    case UIViewContentModeLeft: horizontal = 0; break;
    case UIViewContentModeRight: horizontal = 2; break;
    case UIViewContentModeTopLeft: horizontal = 0; vertical = 0; break;
    case UIViewContentModeTopRight: horizontal = 2; vertical = 0; break;
    case UIViewContentModeBottomLeft: horizontal = 0; vertical = 2; break;
    case UIViewContentModeBottomRight: horizontal = 2; vertical = 2; break;
    default: break;
    }
    // The factors 0, 1 and 2, halved, take none, half or all of the free space: an image 40 wide
    // in a box 100 wide starts at 0, 30 or 60. For an image larger than the box the offset is
    // negative or zero, so it overhangs on the sides away from its anchor.
    return { { (w - size.width) * horizontal / 2, (h - size.height) * vertical / 2 }, size };
}

CGSize UIImageView::sizeThatFits(CGSize) const
{
    UIImage* image = shownImage();
    return image ? image->size() : CGSizeZero;
}

void UIImageView::drawRect(CGRect)
{
    CGRect rect = imageRect();
    if (UIImage* image = shownImage(); image && !CGRectIsNull(rect))
        image->drawInRect(rect);
}

void UIImageView::describe(objc::ClassBuilder<UIImageView>& b)
{
    b.property<&UIImageView::image, &UIImageView::setImage>("image");
    b.property<&UIImageView::highlightedImage, &UIImageView::setHighlightedImage>("highlightedImage");
    b.property<&UIImageView::isHighlighted, &UIImageView::setHighlighted>("highlighted", { .getter = "isHighlighted" });
    b.property<&UIImageView::contentMode, &UIImageView::setContentMode>("contentMode");
}
