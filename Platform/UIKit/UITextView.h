#pragma once

#include "UIFont.h"
#include "UIScrollView.h"
#include "UITextInputTraitProperties.h"
#include "UITextRendering.h"

class UITextContainerView;

using UIDataDetectorTypes = NSUInteger;
inline constexpr UIDataDetectorTypes UIDataDetectorTypePhoneNumber = 1 << 0;
inline constexpr UIDataDetectorTypes UIDataDetectorTypeLink = 1 << 1;
inline constexpr UIDataDetectorTypes UIDataDetectorTypeAddress = 1 << 2;
inline constexpr UIDataDetectorTypes UIDataDetectorTypeCalendarEvent = 1 << 3;
inline constexpr UIDataDetectorTypes UIDataDetectorTypeNone = 0;
inline constexpr UIDataDetectorTypes UIDataDetectorTypeAll = ~UIDataDetectorTypes(0);

// A scrolling, wrapping, editable text. A tap focuses an editable one and
// shows the keyboard; typing replaces the selected range (the caret after
// the last change), asking the delegate first
// (textView:shouldChangeTextInRange:replacementText:, NO vetoes) and telling
// it after (textViewDidChange:). The delegate is the scroll view's, set
// through the runtime's `setDelegate:`.
class UITextView : public UITextInputTraitProperties<UIScrollView>, public UIKeyInput {
    OBJC_CLASS(UITextView, UIScrollView)
public:
    explicit UITextView(CGRect frame = CGRectZero);
    ~UITextView() override;

    // Never nil. A programmatic change tells nobody and puts the caret at the end.
    NSString* text() const { return m_text.get(); }
    void setText(NSString* text);
    void setText(const std::string& text);
    UIFont* font() const { return m_font.get(); }
    void setFont(UIFont* font);
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(UIColor* color);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable);
    // In UTF-16 units; kept inside the text.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range);
    UIDataDetectorTypes dataDetectorTypes() const { return m_dataDetectorTypes; }
    void setDataDetectorTypes(UIDataDetectorTypes types);
    UIEdgeInsets textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(UIEdgeInsets inset);

    UIReturnKeyType returnKeyType() const override { return UITextInputTraitProperties::returnKeyType(); }

    // UIKeyInput: what the keyboard types; Return is a line break here.
    bool hasText() const override;
    void insertText(NSString* text) override;
    void deleteBackward() override;

    UITextStyle textStyle(UIColor* color) const;
    UIView* textContainerView() const;
    // Where the text went when last laid out, shared by measuring and drawing.
    UITextLayoutCache* layoutCache() { return &m_layoutCache; }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponderImpl() override;
    bool resignFirstResponderImpl() override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void layoutSubviews() override;
    std::string description() const override;

    static void describe(objc::ClassBuilder<UITextView>& builder);

private:
    void replaceCharacters(NSRange range, const std::u16string& replacement);
    void textDidChange();
    void scrollToCaret();

    Ref<NSString> m_text;
    Ref<UIFont> m_font;
    Ref<UIColor> m_textColor;
    Ref<UITextContainerView> m_container;
    UITextLayoutCache m_layoutCache;
    NSRange m_selectedRange {};
    // After a programmatic change the caret is at the end, wherever that is.
    bool m_selectionAtEnd { true };
    UIDataDetectorTypes m_dataDetectorTypes { UIDataDetectorTypeNone };
    UIEdgeInsets m_textContainerInset { 8, 5, 8, 5 };
    NSTextAlignment m_textAlignment { NSTextAlignmentLeft };
    bool m_editable { true };
    bool m_selectable { true };
};
