#pragma once

#include "UIFont.h"
#include "UITextRendering.h"
#include "UIView.h"

enum UIBaselineAdjustment : NSInteger {
    UIBaselineAdjustmentAlignBaselines = 0,
    UIBaselineAdjustmentAlignCenters = 1,
    UIBaselineAdjustmentNone = 2,
};

// A read-only piece of text, drawn into its layer and centred vertically in
// its bounds. Touches pass through it unless interaction is turned on.
class UILabel : public UIView {
    OBJC_CLASS(UILabel, UIView)
public:
    explicit UILabel(CGRect frame = CGRectZero);

    // Nil until set; the label keeps its own copy.
    NSString* text() const { return m_text.get(); }
    void setText(NSString* text);
    void setText(const std::string& text);
    // Never null: a null font brings back the system font at 17 points.
    UIFont* font() const { return m_font.get(); }
    void setFont(UIFont* font);
    // Never null: a null colour brings back black.
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(UIColor* color);
    UIColor* highlightedTextColor() const { return m_highlightedTextColor.get(); }
    void setHighlightedTextColor(UIColor* color);
    UIColor* shadowColor() const { return m_shadowColor.get(); }
    void setShadowColor(UIColor* color);
    CGSize shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(CGSize offset);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    NSLineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(NSLineBreakMode mode);
    // 0: as many lines as the text needs.
    NSInteger numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(NSInteger lines);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool value);
    UIBaselineAdjustment baselineAdjustment() const { return m_baselineAdjustment; }
    void setBaselineAdjustment(UIBaselineAdjustment adjustment);
    CGFloat minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(CGFloat size);
    CGFloat preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(CGFloat width);

    // The text's size within `size` (its width bounds wrapping when the label
    // has more than one line).
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const;
    // Where the text goes inside `bounds` for at most `lines` lines (0: any).
    CGRect textRectForBounds(CGRect bounds, NSInteger lines) const;

    void drawRect(CGRect rect) override;
    virtual void drawTextInRect(CGRect rect);

    std::string description() const override;

    static void describe(objc::ClassBuilder<UILabel>& builder);

private:
    UITextStyle style(UIColor* color) const;
    UITextStyle measureStyle(NSInteger lines) const;
    UIColor* drawingColor() const;
    std::string_view utf8() const;

    Ref<NSString> m_text;
    Ref<UIFont> m_font;
    Ref<UIColor> m_textColor;
    Ref<UIColor> m_highlightedTextColor;
    Ref<UIColor> m_shadowColor;
    CGSize m_shadowOffset { 0, -1 };
    NSTextAlignment m_textAlignment { NSTextAlignmentLeft };
    NSLineBreakMode m_lineBreakMode { NSLineBreakByTruncatingTail };
    NSInteger m_numberOfLines { 1 };
    UIBaselineAdjustment m_baselineAdjustment { UIBaselineAdjustmentAlignBaselines };
    CGFloat m_minimumFontSize { 0 };
    CGFloat m_preferredMaxLayoutWidth { 0 };
    bool m_enabled { true };
    bool m_highlighted { false };
    bool m_adjustsFontSizeToFitWidth { false };
};
