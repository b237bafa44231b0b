#pragma once

#include "CGGeometry.h"
#include "NSCoder.h"

#include <optional>
#include <string_view>

// The keyed coder's geometry methods. As on the platform, each value is
// archived as its text form ("{x, y}", "{w, h}", "{{x, y}, {w, h}}",
// "{t, l, b, r}", written with 17 significant digits so it reads back
// exactly). A missing key reads as zero; text that is not of the expected
// form fails the decoder.
void encodeCGPoint(NSCoder* coder, CGPoint point, std::string_view key);
void encodeCGSize(NSCoder* coder, CGSize size, std::string_view key);
void encodeCGRect(NSCoder* coder, CGRect rect, std::string_view key);
void encodeUIEdgeInsets(NSCoder* coder, UIEdgeInsets insets, std::string_view key);
CGPoint decodeCGPointForKey(NSCoder* coder, std::string_view key);
CGSize decodeCGSizeForKey(NSCoder* coder, std::string_view key);
CGRect decodeCGRectForKey(NSCoder* coder, std::string_view key);
UIEdgeInsets decodeUIEdgeInsetsForKey(NSCoder* coder, std::string_view key);

// Strict readers of the text forms: nullopt unless the whole text has the form.
std::optional<CGPoint> CGPointFromStringChecked(std::string_view text);
std::optional<CGSize> CGSizeFromStringChecked(std::string_view text);
std::optional<CGRect> CGRectFromStringChecked(std::string_view text);
std::optional<UIEdgeInsets> UIEdgeInsetsFromStringChecked(std::string_view text);
// The platform's readers: zero for text of another form.
CGPoint CGPointFromString(std::string_view text);
CGSize CGSizeFromString(std::string_view text);
CGRect CGRectFromString(std::string_view text);
UIEdgeInsets UIEdgeInsetsFromString(std::string_view text);
