#pragma once

#include "UIColor.h"

class UILabel;

#include <string_view>

// The flat style the controls and bars share: one tint, rounded shapes and
// centred one-line titles, drawn into the current context.
namespace UIControlDrawing {

Ref<UIColor> tintColor();
void fillRoundedRect(CGRect rect, CGFloat radius, UIColor* color);
void strokeRoundedRect(CGRect rect, CGFloat radius, CGFloat lineWidth, UIColor* color);
void fillOval(CGRect rect, UIColor* color);
void drawLine(CGPoint from, CGPoint to, CGFloat lineWidth, UIColor* color);
// A bar's light (or dark) face with a hairline along its top.
void drawBarBackground(CGRect rect, bool dark);
// One line centred in `rect`, cut at its edges.
void drawCenteredText(std::string_view text, CGRect rect, UIColor* color, CGFloat fontSize, bool bold = false);
// The label a bar item's view shows its title in: one centred line, cut at its end.
Ref<UILabel> makeBarTitleLabel(CGFloat fontSize, bool bold = false);
// A bar item's title colour: the tint, grey when disabled, faint while pressed.
Ref<UIColor> barItemColor(bool enabled, bool pressed);

}
