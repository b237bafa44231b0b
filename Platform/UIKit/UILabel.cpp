/*
 * Draws one string in a single font and colour, fitted to the label's bounds. Setters for drawn
 * attributes store the value and request a redraw; drawRect then hands the bounds to
 * drawTextInRect, which measures with textRectForBounds and draws from the same stored attributes.
 * sizeThatFits and intrinsicContentSize share that measuring path, so the size a label asks for
 * matches what it draws. Small functions near the end let the runtime call the methods that take
 * structs.
 */
#include "UILabel.h"

#include "ClassBuilder.h"
#include "UIColor.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UILabel)

namespace {

constexpr CGFloat labelDefaultFontSize = 17;

}

UILabel::UILabel(CGRect frame)
    : UIView(frame)
    , m_font(UIFont::systemFontOfSize(labelDefaultFontSize))
    , m_textColor(UIColor::blackColor())
{
    // Touches pass through a label to whatever lies behind it.
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void UILabel::setText(NSString* text)
{
    // A copy, so a caller's later changes to a subclass of NSString stay out.
    m_text = text ? NSString::create(text->UTF8String()) : nullptr;
    setNeedsDisplay();
}

void UILabel::setText(const std::string& text)
{
    m_text = NSString::create(text);
    setNeedsDisplay();
}

void UILabel::setFont(UIFont* font)
{
    // Null restores the 17-point system font, so measuring and drawing have a font to work with.
    m_font = font ? Ref<UIFont>(font) : UIFont::systemFontOfSize(labelDefaultFontSize);
    setNeedsDisplay();
}

void UILabel::setTextColor(UIColor* color)
{
    // Never left null: drawTextInRect uses the colour without a check.
    m_textColor = color ? Ref<UIColor>(color) : UIColor::blackColor();
    setNeedsDisplay();
}

void UILabel::setHighlightedTextColor(UIColor* color)
{
    // Null is kept here and means that a highlighted label uses its normal text colour.
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void UILabel::setShadowColor(UIColor* color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void UILabel::setShadowOffset(CGSize offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    setNeedsDisplay();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(NSInteger lines)
{
    // Zero stands for any number of lines, and negative values are treated the same: -3 becomes 0.
    m_numberOfLines = std::max<NSInteger>(lines, 0);
    setNeedsDisplay();
}

void UILabel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool value)
{
    m_adjustsFontSizeToFitWidth = value;
}

void UILabel::setBaselineAdjustment(UIBaselineAdjustment adjustment)
{
    m_baselineAdjustment = adjustment;
}

void UILabel::setMinimumFontSize(CGFloat size)
{
    m_minimumFontSize = size;
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width)
{
    m_preferredMaxLayoutWidth = width;
}

std::string_view UILabel::utf8() const
{
    // The view points into m_text's storage, so it must not be kept past the next setText. A null
    // text reads as empty.
    return m_text ? std::string_view(m_text->UTF8String()) : std::string_view();
}

UITextStyle UILabel::style(UIColor* color) const
{
    UITextStyle style;
    // The style borrows the font and colour as plain pointers; both must stay alive until the call
    // that uses it returns.
    style.font = m_font.get();
    style.color = color ? color->CGColor() : nullptr;
    style.alignment = m_textAlignment;
    style.lineBreakMode = m_lineBreakMode;
    style.numberOfLines = m_numberOfLines;
    return style;
}

UITextStyle UILabel::measureStyle(NSInteger lines) const
{
    UITextStyle measure = style(nullptr);
    // The test below relies on the truncating modes coming after wrapping and clipping in the
    // enumeration.
    measure.numberOfLines = lines;
    // Unbounded in height, a truncating mode would cut the text to one line;
    // any number of lines wraps in full, and drawing cuts at the bounds.
    if (lines == 0 && m_lineBreakMode >= NSLineBreakByTruncatingHead)
        measure.lineBreakMode = NSLineBreakByWordWrapping;
    return measure;
}

UIColor* UILabel::drawingColor() const
{
    // Needs both the state and a colour for it; otherwise the normal colour applies.
    if (m_highlighted && m_highlightedTextColor)
        return m_highlightedTextColor.get();
    return m_textColor.get();
}

CGSize UILabel::sizeThatFits(CGSize size) const
{
    // An empty label takes no room at all, not the height of one line.
    if (utf8().empty())
        return CGSizeZero;
    // One line never wraps, whatever width is offered.
    CGSize constraint { m_numberOfLines == 1 ? 0 : size.width, 0 };
    // A zero in the constraint leaves that direction unbounded. Height is open here, so a result
    // may be taller than the size offered.
    return UITextSize(utf8(), measureStyle(m_numberOfLines), constraint);
}

CGSize UILabel::intrinsicContentSize() const
{
    // With no preferred width set to more than zero, the width is unbounded and the text keeps its
    // natural line lengths.
    return sizeThatFits({ m_preferredMaxLayoutWidth, 0 });
}

CGRect UILabel::textRectForBounds(CGRect bounds, NSInteger lines) const
{
    if (utf8().empty())
        return { bounds.origin, CGSizeZero };
    CGSize size = UITextSize(utf8(), measureStyle(lines), { bounds.size.width, 0 });
    // Measuring has no height limit, so the result is cut to the bounds: text 120 high in a label
    // 100 high reports 100. The origin stays at the top; centring is done when drawing.
    size.width = std::min(size.width, bounds.size.width);
    size.height = std::min(size.height, bounds.size.height);
    return { bounds.origin, size };
}

void UILabel::drawRect(CGRect)
{
    // Draws the whole label whatever part was asked for, since the text's position depends on the
    // full bounds.
    drawTextInRect(bounds());
}

void UILabel::drawTextInRect(CGRect rect)
{
    if (utf8().empty())
        return;
    // Gives the height to centre: text 21 high in a rect 44 high starts floor(23 / 2) = 11 below
    // the top. Rounding down avoids adding half a point to the text's position.
    CGRect textRect = textRectForBounds(rect, m_numberOfLines);
    // Centred vertically; the full width stays so alignment still applies.
    CGRect drawRect { { rect.origin.x, rect.origin.y + std::floor((rect.size.height - textRect.size.height) / 2) }, { rect.size.width, textRect.size.height } };
    // Drawn before the text so that it lies underneath. With both offsets zero it would sit right
    // behind the text, so it is skipped; one non-zero offset is enough.
    if (m_shadowColor && (m_shadowOffset.width || m_shadowOffset.height))
        UITextDrawInRect(utf8(), CGRectOffset(drawRect, m_shadowOffset.width, m_shadowOffset.height), style(m_shadowColor.get()));
    // This reference keeps the colour alive while the style below points into it, which matters
    // for the temporary one made for a disabled label. The shadow, already drawn, isn't dimmed.
    Ref<UIColor> color(drawingColor());
    if (!m_enabled)
        color = color->colorWithAlphaComponent(0.45);
    UITextDrawInRect(utf8(), drawRect, style(color.get()));
}

std::string UILabel::description() const
{
    std::string base = UIView::description();
    // Takes off the closing ">" of the base description so the text goes inside the brackets; it
    // is added back at the end.
    base.pop_back();
    return base + "; text = '" + std::string(utf8()) + "'>";
}

namespace {

// The casts are unchecked; they hold because these functions are registered for UILabel alone, so
// `self` is a label or a subclass of it.
CGSize sizeThatFitsOf(NSObject* self, SEL, CGSize size) { return static_cast<UILabel*>(self)->sizeThatFits(size); }
CGRect labelTextRectOf(NSObject* self, SEL, CGRect bounds, long lines) { return static_cast<UILabel*>(self)->textRectForBounds(bounds, lines); }
void drawTextOf(NSObject* self, SEL, CGRect rect) { static_cast<UILabel*>(self)->drawTextInRect(rect); }

}

void UILabel::describe(objc::ClassBuilder<UILabel>& b)
{
    // setText is overloaded, so the cast picks the NSString version. The copy attribute matches
    // what that setter does.
    b.property<&UILabel::text, static_cast<void (UILabel::*)(NSString*)>(&UILabel::setText)>("text", { .copy = true });
    b.property<&UILabel::font, &UILabel::setFont>("font");
    b.property<&UILabel::textColor, &UILabel::setTextColor>("textColor");
    b.property<&UILabel::highlightedTextColor, &UILabel::setHighlightedTextColor>("highlightedTextColor");
    b.property<&UILabel::shadowColor, &UILabel::setShadowColor>("shadowColor");
    b.property<&UILabel::shadowOffset, &UILabel::setShadowOffset>("shadowOffset");
    b.property<&UILabel::textAlignment, &UILabel::setTextAlignment>("textAlignment");
    b.property<&UILabel::lineBreakMode, &UILabel::setLineBreakMode>("lineBreakMode");
    b.property<&UILabel::numberOfLines, &UILabel::setNumberOfLines>("numberOfLines");
    // The getter selector differs from the property name, so it has to be given explicitly, here
    // and for `highlighted`.
    b.property<&UILabel::isEnabled, &UILabel::setEnabled>("enabled", { .getter = "isEnabled" });
    b.property<&UILabel::isHighlighted, &UILabel::setHighlighted>("highlighted", { .getter = "isHighlighted" });
    b.property<&UILabel::adjustsFontSizeToFitWidth, &UILabel::setAdjustsFontSizeToFitWidth>("adjustsFontSizeToFitWidth");
    b.property<&UILabel::baselineAdjustment, &UILabel::setBaselineAdjustment>("baselineAdjustment");
    b.property<&UILabel::minimumFontSize, &UILabel::setMinimumFontSize>("minimumFontSize");
    b.property<&UILabel::preferredMaxLayoutWidth, &UILabel::setPreferredMaxLayoutWidth>("preferredMaxLayoutWidth");
    b.getter<&UILabel::intrinsicContentSize>("intrinsicContentSize");
    b.method("sizeThatFits:", objc::imp(&sizeThatFitsOf));
    b.method("textRectForBounds:limitedToNumberOfLines:", objc::imp(&labelTextRectOf));
    b.method("drawTextInRect:", objc::imp(&drawTextOf));
}
