/*
 * Draws one keyboard key as a rounded cap with a centred label, taking the text and kind of key
 * from its key object. Highlight and active state are stored by setters that request a redraw, and
 * the colours are chosen when drawing. The constructor substitutes an empty key for a null one, so
 * drawing can use the key without checking.
 */
#include "UIKBKeyView.h"

#include "ClassBuilder.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UITextRendering.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UIKBKeyView)

UIKBKeyView::UIKBKeyView(CGRect frame, UIKBTree* key)
    : UIView(frame)
    , m_key(key ? Ref<UIKBTree>(key) : make<UIKBTree>())
{
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void UIKBKeyView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UIKBKeyView::setActive(bool active)
{
    m_active = active;
    setNeedsDisplay();
}

void UIKBKeyView::drawRect(CGRect)
{
    bool character = m_key->displayTypeHint() == UIKBDisplayTypeString || m_key->displayTypeHint() == UIKBDisplayTypeSpace;
    CGRect cap = CGRectInset(bounds(), 3, 5);
    // The order matters: highlight wins over the active state, which in turn whitens keys that
    // would otherwise be grey, such as shift.
    Ref<UIColor> face = m_highlighted ? UIColor::colorWithWhite(0.6, 1)
        : m_active                    ? UIColor::whiteColor()
        : character                   ? UIColor::whiteColor()
                                      : UIColor::colorWithRed(0.68, 0.70, 0.74, 1);
    // The shadow goes first, one point lower, so that the cap painted over it leaves only a thin
    // edge showing at the bottom.
    UIColor::colorWithWhite(0.5, 1)->setFill();
    UIBezierPath::bezierPathWithRoundedRect(CGRectOffset(cap, 0, 1), 5)->fill();
    face->setFill();
    UIBezierPath::bezierPathWithRoundedRect(cap, 5)->fill();

    const std::string& label = m_key->displayString()->UTF8String();
    if (label.empty())
        return;
    // Two UTF-16 units are allowed because a character outside the basic plane, such as an emoji,
    // takes a surrogate pair.
    bool single = objc::utf8ToUtf16(label).size() <= 2;
    Ref<UIFont> font = UIFont::systemFontOfSize(single && character ? 20 : 13);
    Ref<UIColor> ink = UIColor::blackColor();
    UITextStyle style { .font = font.get(), .color = ink->CGColor(), .alignment = NSTextAlignmentCenter, .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1 };
    CGFloat height = UITextSize(label, style, CGSizeZero).height;
    // Centres the line vertically on a whole-point offset: 23 points of text in a cap of 34 leave
    // 11, and half of that is floored to 5.
    UITextDrawInRect(label, CGRectMake(cap.origin.x, cap.origin.y + std::floor((cap.size.height - height) / 2), cap.size.width, height), style);
}

void UIKBKeyView::describe(objc::ClassBuilder<UIKBKeyView>& b)
{
    b.property<&UIKBKeyView::key>("key");
    b.property<&UIKBKeyView::isHighlighted, &UIKBKeyView::setHighlighted>("highlighted", { .getter = "isHighlighted" });
}
