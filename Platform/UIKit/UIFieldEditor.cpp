/*
 * Lays out and paints the text and caret of the text field that is this view's parent. Drawing and
 * caret placement both take the text, style and alignment from the field at the moment of the
 * call, so no copy is kept here. Both also reserve the same strip for the caret, which keeps it in
 * step with the text.
 */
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

// Where the text goes: the caret keeps its place after it.
CGRect textRoom(CGRect area)
{
    area.size.width = std::max<CGFloat>(0, area.size.width - caretWidth);
    return area;
}

}

UIFieldEditor::UIFieldEditor(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    setUserInteractionEnabled(false);
}

UITextField* UIFieldEditor::textField() const
{
    // Null when the parent is not a text field; the caret is then an empty rectangle and nothing
    // is drawn.
    return objc_cast<UITextField>(superview());
}

CGRect UIFieldEditor::caretRect() const
{
    UITextField* field = textField();
    if (!field)
        return CGRectZero;
    UITextStyle style = field->textStyle(nullptr);
    std::string text = field->displayText();
    // A fixed sample gives the line height, so the caret has its full height even when the text is
    // empty.
    CGFloat lineHeight = UITextSize("Xg", style, CGSizeZero).height;
    CGRect area = bounds();
    CGRect room = textRoom(area);
    // A text wider than the room is scrolled to show its end at the caret,
    // so it is measured no wider than the room.
    CGFloat width = text.empty() || room.size.width <= 0 ? 0 : UITextSize(text, style, { room.size.width, 0 }).width;
    // With a room 100 wide from 0 and text 40 wide, the caret is at 40 when left-aligned, 70 when
    // centred and 100 when right-aligned.
    CGFloat x = room.origin.x + width;
    if (field->textAlignment() == NSTextAlignmentCenter)
        x = room.origin.x + std::floor((room.size.width + width) / 2);
    else if (field->textAlignment() == NSTextAlignmentRight)
        x = CGRectGetMaxX(room);
    return CGRectMake(x, area.origin.y + std::floor((area.size.height - lineHeight) / 2), caretWidth, lineHeight);
}

void UIFieldEditor::drawRect(CGRect)
{
    UITextField* field = textField();
    if (!field)
        return;
    std::string text = field->displayText();
    CGRect room = textRoom(bounds());
    if (!text.empty() && room.size.width > 0) {
        UITextStyle style = field->textStyle(field->textColor());
        style.showsLineEnd = true;
        CGFloat height = UITextSize(text, style, { room.size.width, 0 }).height;
        UITextDrawInRect(text, CGRectMake(room.origin.x, room.origin.y + std::floor((room.size.height - height) / 2), room.size.width, height), style);
    }
    UIColor::colorWithRed(0.0, 0.48, 1.0, 1.0)->setFill();
    UIBezierPath::bezierPathWithRect(caretRect())->fill();
}
