#include "UIFieldEditor.h"

#include "ClassBuilder.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UITextField.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIFieldEditor)

namespace {

constexpr CGFloat caretWidth = 2;

}

UIFieldEditor::UIFieldEditor(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
}

UITextField* UIFieldEditor::textField() const
{
    return objc_cast<UITextField>(superview());
}

CGRect UIFieldEditor::caretRect() const
{
    UITextField* field = textField();
    if (!field)
        return CGRectZero;
    UITextStyle style = field->textStyle(nullptr);
    std::string text = field->displayText();
    CGFloat lineHeight = UITextSize("Xg", style, CGSizeZero).height;
    CGFloat width = text.empty() ? 0 : UITextSize(text, style, CGSizeZero).width;
    CGRect area = bounds();
    CGFloat x = area.origin.x + std::min(width, area.size.width - caretWidth);
    if (field->textAlignment() == NSTextAlignmentCenter)
        x = CGRectGetMidX(area) + width / 2;
    else if (field->textAlignment() == NSTextAlignmentRight)
        x = CGRectGetMaxX(area) - caretWidth;
    return CGRectMake(std::max(area.origin.x, x), area.origin.y + std::floor((area.size.height - lineHeight) / 2), caretWidth, lineHeight);
}

void UIFieldEditor::drawRect(CGRect)
{
    UITextField* field = textField();
    if (!field)
        return;
    std::string text = field->displayText();
    if (!text.empty()) {
        UITextStyle style = field->textStyle(field->textColor());
        CGFloat height = UITextSize(text, style, CGSizeZero).height;
        CGRect area = bounds();
        UITextDrawInRect(text, CGRectMake(area.origin.x, area.origin.y + std::floor((area.size.height - height) / 2), area.size.width, height), style);
    }
    UIColor::colorWithRed(0.0, 0.48, 1.0, 1.0)->setFill();
    UIBezierPath::bezierPathWithRect(caretRect())->fill();
}
