#pragma once

#include "UIColor.h"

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

}
