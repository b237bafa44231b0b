/*
 * Draws the flat shapes and one-line titles of the controls with bezier paths and text styles. The
 * shape helpers set their colour on the current context and do not restore the earlier one, so a
 * caller that mixes them with its own drawing must set its colours again. Bar backgrounds are
 * composed from the fill and line helpers, and bar item colours start from the shared tint.
 */
#include "UIControlDrawing.h"

#include "UIBezierPath.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITextRendering.h"

namespace UIControlDrawing {

Ref<UIColor> tintColor()
{
    return UIColor::colorWithRed(0, 0.478, 1, 1);
}

void fillRoundedRect(CGRect rect, CGFloat radius, UIColor* color)
{
    color->setFill();
    UIBezierPath::bezierPathWithRoundedRect(rect, radius)->fill();
}

void strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat lineWidth, UIColor* color)
{
    // A stroke is centred on its path, so the path moves in by half the line width to keep the
    // outer edge on `rect`: a width of 2 insets each side by 1.
    auto path = UIBezierPath::bezierPathWithRoundedRect(CGRectInset(rect, lineWidth / 2, lineWidth / 2), radius);
    path->setLineWidth(lineWidth);
    color->setStroke();
    path->stroke();
}

void fillOval(CGRect rect, UIColor* color)
{
    color->setFill();
    UIBezierPath::bezierPathWithOvalInRect(rect)->fill();
}

void drawLine(CGPoint from, CGPoint to, CGFloat lineWidth, UIColor* color)
{
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(from);
    path->addLineToPoint(to);
    path->setLineWidth(lineWidth);
    color->setStroke();
    path->stroke();
}

void drawBarBackground(CGRect rect, bool dark)
{
    fillRoundedRect(rect, 0, UIColor::colorWithWhite(dark ? 0.15 : 0.97, 1).get());
    // Centred 0.25 below the top edge, a 0.5 line covers exactly 0 to 0.5 and stays inside the
    // bar.
    drawLine({ rect.origin.x, rect.origin.y + 0.25 }, { CGRectGetMaxX(rect), rect.origin.y + 0.25 }, 0.5, UIColor::colorWithWhite(0.7, 1).get());
}

void drawCenteredText(std::string_view text, CGRect rect, UIColor* color, CGFloat fontSize, bool bold)
{
    if (text.empty())
        return;
    // The style below holds only a raw font pointer, so this reference must outlive both text
    // calls.
    Ref<UIFont> font = bold ? UIFont::boldSystemFontOfSize(fontSize) : UIFont::systemFontOfSize(fontSize);
    UITextStyle style { .font = font.get(), .color = color->CGColor(), .alignment = NSTextAlignmentCenter, .lineBreakMode = NSLineBreakByTruncatingTail, .numberOfLines = 1 };
    CGSize size = UITextSize(text, style, CGSizeMake(rect.size.width, 0));
    UITextDrawInRect(text, CGRectMake(rect.origin.x, CGRectGetMidY(rect) - size.height / 2, rect.size.width, size.height), style);
}

Ref<UILabel> makeBarTitleLabel(CGFloat fontSize, bool bold)
{
    auto label = make<UILabel>();
    label->setFont((bold ? UIFont::boldSystemFontOfSize(fontSize) : UIFont::systemFontOfSize(fontSize)).get());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setLineBreakMode(NSLineBreakByTruncatingTail);
    return label;
}

Ref<UIColor> barItemColor(bool enabled, bool pressed)
{
    Ref<UIColor> color = enabled ? tintColor() : UIColor::colorWithWhite(0.7, 1);
    // Pressing fades whichever colour was chosen, so a disabled item that is pressed becomes a
    // faint grey.
    return pressed ? color->colorWithAlphaComponent(0.3) : color;
}

}
