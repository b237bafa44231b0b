#pragma once

#include "UIControl.h"
#include "UIFont.h"
#include "UITextInputTraitProperties.h"
#include "UITextRendering.h"

class UIFieldEditor;

enum UITextBorderStyle : NSInteger {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

enum UITextFieldViewMode : NSInteger {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

// A one-line editable text. A tap focuses it (it becomes first responder and
// the keyboard shows); while editing, its private field editor draws the
// text and the caret. Typed changes ask the delegate first
// (textField:shouldChangeCharactersInRange:replacementString:, NO vetoes) and
// then send editing-changed. The delegate is not retained; `setDelegate:` and
// every delegate call go through the runtime.
class UITextField : public UITextInputTraitProperties<UIControl>, public UIKeyInput {
    OBJC_CLASS(UITextField, UIControl)
public:
    explicit UITextField(CGRect frame = CGRectZero);
    ~UITextField() override;

    // Never nil: the empty text when none was set.
    NSString* text() const { return m_text.get(); }
    // Sets the text without asking the delegate or sending events, as the
    // platform does for a programmatic change.
    void setText(NSString* text);
    void setText(const std::string& text);
    NSString* placeholder() const { return m_placeholder.get(); }
    void setPlaceholder(NSString* placeholder);
    UIFont* font() const { return m_font.get(); }
    void setFont(UIFont* font);
    UIColor* textColor() const { return m_textColor.get(); }
    void setTextColor(UIColor* color);
    NSTextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(UITextBorderStyle style);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSizeToFitWidth; }
    void setAdjustsFontSizeToFitWidth(bool value);
    CGFloat minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(CGFloat size);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool value);
    bool isEditing() const { return m_editing; }

    UITextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(UITextFieldViewMode mode);
    UIView* leftView() const { return m_leftView.get(); }
    void setLeftView(UIView* view);
    UITextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(UITextFieldViewMode mode);
    UIView* rightView() const { return m_rightView.get(); }
    void setRightView(UIView* view);
    UITextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(UITextFieldViewMode mode);

    // Text input traits; secure entry changes what is drawn.
    void setTextInputTraits(const UITextInputTraitValues& traits) override;
    UIReturnKeyType returnKeyType() const override { return UITextInputTraitProperties::returnKeyType(); }

    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    // Geometry of the parts, in the field's own coordinates.
    CGRect textRectForBounds(CGRect bounds) const;
    CGRect clearButtonRectForBounds(CGRect bounds) const;
    CGRect leftViewRectForBounds(CGRect bounds) const;
    CGRect rightViewRectForBounds(CGRect bounds) const;
    bool isClearButtonShown() const;

    // UIKeyInput: what the keyboard types.
    bool hasText() const override;
    void insertText(NSString* text) override;
    void deleteBackward() override;

    // The text as drawn: bullets for secure entry.
    std::string displayText() const;
    UITextStyle textStyle(UIColor* color) const;
    UIFieldEditor* fieldEditor() const { return m_fieldEditor.get(); }

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponderImpl() override;
    bool resignFirstResponderImpl() override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    std::string description() const override;

    static void describe(objc::ClassBuilder<UITextField>& builder);

protected:
    // Applies a change the delegate allowed, then announces it.
    void replaceCharacters(NSRange range, const std::u16string& replacement);
    virtual void returnKeyPressed();

private:
    bool viewModeShows(UITextFieldViewMode mode) const;
    void clearFromButton();
    void textDidChange();

    Ref<NSString> m_text;
    Ref<NSString> m_placeholder;
    Ref<UIFont> m_font;
    Ref<UIColor> m_textColor;
    Ref<UIView> m_leftView;
    Ref<UIView> m_rightView;
    Ref<UIFieldEditor> m_fieldEditor;
    WeakPtr<NSObject> m_delegate;
    NSTextAlignment m_textAlignment { NSTextAlignmentLeft };
    UITextBorderStyle m_borderStyle { UITextBorderStyleNone };
    UITextFieldViewMode m_clearButtonMode { UITextFieldViewModeNever };
    UITextFieldViewMode m_leftViewMode { UITextFieldViewModeNever };
    UITextFieldViewMode m_rightViewMode { UITextFieldViewModeNever };
    CGFloat m_minimumFontSize { 0 };
    bool m_adjustsFontSizeToFitWidth { false };
    bool m_clearsOnBeginEditing { false };
    bool m_editing { false };
};
