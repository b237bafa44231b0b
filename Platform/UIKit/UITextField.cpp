/*
 * Implements a single-line text field: its text and appearance, the editing session, and its
 * drawing. Typed edits ask the delegate first, then go through replaceCharacters, which stores the
 * new text, refreshes and sends the editing-changed event; setText skips both the question and the
 * event. Becoming first responder creates a field editor that shows the text during the session,
 * and resigning removes it. Most setters end in textDidChange, since layout and drawing are both
 * derived from the current text, modes and editing state.
 */
#include "UITextField.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "ProtocolSend.h"
#include "UITextFieldDelegate.h"
#include "UIFieldEditor.h"
#include "UIKeyboard.h"
#include "UITouch.h"
#include "UIViewEndEditing.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UITextField)
OBJC_IMPLEMENT_PROTOCOL("UIKeyInput")
OBJC_IMPLEMENT_PROTOCOL("UITextFieldDelegate")

namespace {

constexpr CGFloat textFieldDefaultFontSize = 17;
constexpr CGFloat sideInset = 7;
constexpr CGFloat clearButtonSize = 19;

Ref<NSString> emptyText()
{
    return NSString::create("");
}

Ref<UIColor> focusColor()
{
    return UIColor::colorWithRed(0.0, 0.48, 1.0, 1.0);
}

}

UITextField::UITextField(CGRect frame)
    : UITextInputTraitProperties(frame)
    , m_text(emptyText())
    , m_font(UIFont::systemFontOfSize(textFieldDefaultFontSize))
    , m_textColor(UIColor::blackColor())
{
    setOpaque(false);
}

UITextField::~UITextField() = default;

void UITextField::setText(NSString* text)
{
    // Makes a new string from the contents, so later changes to a mutable argument do not reach
    // the field. Null becomes the empty string, which lets the rest of the class use m_text
    // without null checks.
    m_text = text ? NSString::create(text->UTF8String()) : emptyText();
    textDidChange();
}

void UITextField::setText(const std::string& text)
{
    m_text = NSString::create(text);
    textDidChange();
}

void UITextField::textDidChange()
{
    setNeedsDisplay();
    // Layout depends on the text too, as the clear button appears with the first character and
    // narrows the text area.
    setNeedsLayout();
    // The editor is a view of its own and exists only during editing, so it has to be told
    // separately.
    if (m_fieldEditor)
        m_fieldEditor->setNeedsDisplay();
}

void UITextField::setPlaceholder(NSString* placeholder)
{
    m_placeholder = placeholder ? NSString::create(placeholder->UTF8String()) : nullptr;
    setNeedsDisplay();
}

void UITextField::setFont(UIFont* font)
{
    m_font = font ? Ref<UIFont>(font) : UIFont::systemFontOfSize(textFieldDefaultFontSize);
    textDidChange();
}

void UITextField::setTextColor(UIColor* color)
{
    m_textColor = color ? Ref<UIColor>(color) : UIColor::blackColor();
    textDidChange();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    textDidChange();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    m_borderStyle = style;
    textDidChange();
}

void UITextField::setAdjustsFontSizeToFitWidth(bool value)
{
    m_adjustsFontSizeToFitWidth = value;
}

void UITextField::setMinimumFontSize(CGFloat size)
{
    m_minimumFontSize = size;
}

void UITextField::setClearsOnBeginEditing(bool value)
{
    m_clearsOnBeginEditing = value;
}

void UITextField::setClearButtonMode(UITextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    textDidChange();
}

void UITextField::setLeftView(UIView* view)
{
    // Only the old view is taken out here. The new one is added by layoutSubviews, if its mode
    // shows it, after textDidChange has asked for layout.
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = view;
    textDidChange();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode)
{
    m_leftViewMode = mode;
    textDidChange();
}

void UITextField::setRightView(UIView* view)
{
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = view;
    textDidChange();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode)
{
    m_rightViewMode = mode;
    textDidChange();
}

void UITextField::setTextInputTraits(const UITextInputTraitValues& traits)
{
    UITextInputTraitProperties::setTextInputTraits(traits);
    // Secure entry is one of these traits and changes what is drawn, so the field refreshes.
    textDidChange();
}

void UITextField::setDelegate(NSObject* delegate)
{
    // Goes through the runtime so that an Objective-C override of the setter is honoured. The
    // selector is bound to setDelegateImpl in describe; binding it to this method would make it
    // call itself without end.
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UITextField::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

bool UITextField::viewModeShows(UITextFieldViewMode mode) const
{
    switch (mode) {
    case UITextFieldViewModeAlways:
        return true;
    case UITextFieldViewModeWhileEditing:
        return m_editing;
    case UITextFieldViewModeUnlessEditing:
        return !m_editing;
    default:
        return false;
    }
}

bool UITextField::isClearButtonShown() const
{
    // An empty field has nothing to clear, so even the always mode shows no button then.
    return m_text->length() > 0 && viewModeShows(m_clearButtonMode);
}

CGRect UITextField::leftViewRectForBounds(CGRect bounds) const
{
    if (!m_leftView)
        return CGRectZero;
    CGSize size = m_leftView->bounds().size;
    // The view keeps its own size and is centred vertically; one taller than the field sticks out
    // equally above and below.
    return CGRectMake(bounds.origin.x, CGRectGetMidY(bounds) - size.height / 2, size.width, size.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect bounds) const
{
    if (!m_rightView)
        return CGRectZero;
    CGSize size = m_rightView->bounds().size;
    return CGRectMake(CGRectGetMaxX(bounds) - size.width, CGRectGetMidY(bounds) - size.height / 2, size.width, size.height);
}

CGRect UITextField::clearButtonRectForBounds(CGRect bounds) const
{
    CGFloat right = CGRectGetMaxX(bounds) - 4;
    if (m_rightView && viewModeShows(m_rightViewMode))
        right = rightViewRectForBounds(bounds).origin.x;
    return CGRectMake(right - clearButtonSize, CGRectGetMidY(bounds) - clearButtonSize / 2, clearButtonSize, clearButtonSize);
}

// Works inward from both edges, taking the stricter limit on each side. A bordered field 200 wide
// without extras has text from 7 to 193. With the clear button, which spans 177 to 196, the text
// ends at 175. Drawing and the field editor both use this rect, so the text keeps its horizontal
// place when editing starts.
CGRect UITextField::textRectForBounds(CGRect bounds) const
{
    CGFloat left = bounds.origin.x + (m_borderStyle == UITextBorderStyleNone ? 0 : sideInset);
    CGFloat right = CGRectGetMaxX(bounds) - (m_borderStyle == UITextBorderStyleNone ? 0 : sideInset);
    if (m_leftView && viewModeShows(m_leftViewMode))
        left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(bounds)));
    // The clear button takes precedence over the right view, as it does in layoutSubviews, so only
    // one of them limits the text.
    if (isClearButtonShown())
        right = std::min(right, clearButtonRectForBounds(bounds).origin.x - 2);
    else if (m_rightView && viewModeShows(m_rightViewMode))
        right = std::min(right, rightViewRectForBounds(bounds).origin.x);
    return CGRectMake(left, bounds.origin.y, std::max<CGFloat>(0, right - left), bounds.size.height);
}

std::string UITextField::displayText() const
{
    if (!isSecureTextEntry())
        return m_text->UTF8String();
    std::string bullets;
    // One bullet per character, not per UTF-16 unit.
    for (char16_t unit : m_text->utf16()) {
        // Skips the second half of a surrogate pair. A letter followed by an emoji coded as one
        // pair is three units but gives two bullets.
        if (unit < 0xDC00 || unit > 0xDFFF)
            bullets += "\u2022";
    }
    return bullets;
}

UITextStyle UITextField::textStyle(UIColor* color) const
{
    UITextStyle style;
    style.font = m_font.get();
    style.color = color ? color->CGColor() : nullptr;
    style.alignment = m_textAlignment;
    style.lineBreakMode = NSLineBreakByClipping;
    style.numberOfLines = 1;
    return style;
}

bool UITextField::hasText() const
{
    return m_text->length() > 0;
}

void UITextField::insertText(NSString* text)
{
    if (!text || text->UTF8String().empty())
        return;
    // Only a text that is exactly one newline counts as the Return key; a newline within longer
    // text is inserted like other characters.
    if (text->UTF8String() == "\n") {
        returnKeyPressed();
        return;
    }
    std::u16string units = m_text->utf16();
    // Input goes at the end of the text, with an empty range counted in UTF-16 units, the same
    // units replaceCharacters is given.
    NSRange range = NSMakeRange(units.size(), 0);
    // Without a delegate, or one that does not implement the method, the answer is true and the
    // edit goes ahead.
    if (!objc::sendOr<&UITextFieldDelegate::textFieldShouldChangeCharacters>(true, delegate(), this, range, text))
        return;
    replaceCharacters(range, text->utf16());
}

void UITextField::deleteBackward()
{
    std::u16string units = m_text->utf16();
    if (units.empty())
        return;
    // A character can take more than one UTF-16 unit, so the length is looked up rather than
    // assumed to be 1.
    NSRange range = UILastCharacterRange(units);
    if (!objc::sendOr<&UITextFieldDelegate::textFieldShouldChangeCharacters>(true, delegate(), this, range, emptyText().get()))
        return;
    replaceCharacters(range, u"");
}

void UITextField::replaceCharacters(NSRange range, const std::u16string& replacement)
{
    // Action handlers run below and may drop the last outside reference to the field.
    KeepAlive keep(this);
    m_text = UIStringByReplacingRange(m_text.get(), range, replacement, nullptr);
    // Comes before the event so that handlers find the refresh already requested and the new text
    // in place.
    textDidChange();
    sendActionsForControlEvents(UIControlEventEditingChanged);
}

void UITextField::returnKeyPressed()
{
    KeepAlive keep(this);
    // A refusal stops everything, both the exit event and the end of editing.
    if (!objc::sendOr<&UITextFieldDelegate::textFieldShouldReturn>(true, delegate(), this))
        return;
    // A field wired to did-end-on-exit ends editing on Return, as on the platform.
    bool wired = allControlEvents() & UIControlEventEditingDidEndOnExit;
    // Whether anything is wired was read before this send, because a handler may remove its own
    // registration.
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    if (wired)
        resignFirstResponder();
}

void UITextField::clearFromButton()
{
    if (!objc::sendOr<&UITextFieldDelegate::textFieldShouldClear>(true, delegate(), this))
        return;
    // Clearing has its own question, so the delegate is not asked about the character change as
    // well, but the editing-changed event is still sent.
    replaceCharacters(NSMakeRange(0, m_text->length()), u"");
}

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool UITextField::becomeFirstResponderImpl()
{
    // Repeated calls succeed quietly, without a second round of delegate calls and events.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    KeepAlive keep(this);
    // The delegate is asked before any state changes, so a refusal here, or one by the base class
    // next, leaves the field as it was.
    if (!objc::sendOr<&UITextFieldDelegate::textFieldShouldBeginEditing>(true, delegate(), this))
        return false;
    if (!UIControl::becomeFirstResponderImpl())
        return false;
    // Must precede the editor's creation, as the text rect depends on which side views the editing
    // state shows.
    m_editing = true;
    // Sets the text directly, without asking the delegate or sending editing-changed. It also
    // comes before the text rect is taken, since an empty text hides the clear button. The refresh
    // follows in textDidChange below.
    if (m_clearsOnBeginEditing)
        m_text = emptyText();
    m_fieldEditor = make<UIFieldEditor>(textRectForBounds(bounds()));
    addSubview(m_fieldEditor.get());
    textDidChange();
    // Sent once the flag, text and editor are in place, so a handler sees a field that is already
    // editing.
    objc::send<&UITextFieldDelegate::textFieldDidBeginEditing>(delegate(), this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    UIKeyboard::showForInput(this);
    return true;
}

bool UITextField::resignFirstResponderImpl()
{
    // Resigning a field that has no focus succeeds and sends no end notifications.
    if (!isFirstResponder())
        return true;
    KeepAlive keep(this);
    // A forced end skips the question altogether, so the delegate cannot hold on to the focus
    // then.
    if (!UIViewIsForcingEndEditing() && !objc::sendOr<&UITextFieldDelegate::textFieldShouldEndEditing>(true, delegate(), this))
        return false;
    if (!UIControl::resignFirstResponderImpl())
        return false;
    m_editing = false;
    // The editor goes only after both the delegate and the base class have agreed; until then a
    // refusal leaves the session intact.
    if (m_fieldEditor) {
        m_fieldEditor->removeFromSuperview();
        m_fieldEditor = nullptr;
    }
    textDidChange();
    // Precedes the end notifications, so if a handler gives focus to another field, that field's
    // request for the keyboard comes after this one's hide.
    UIKeyboard::hideForInput(this);
    objc::send<&UITextFieldDelegate::textFieldDidEndEditing>(delegate(), this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    return true;
}

void UITextField::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    UIControl::endTrackingWithTouch(touch, event);
    CGPoint point = touch->locationInView(this);
    // A finger that lifts outside the field neither clears it nor gives it focus.
    if (!CGRectContainsPoint(bounds(), point))
        return;
    // The button is drawn, not a subview, so its hits are tested here. The inset of -6 widens the
    // 19 point square to 31 points a side.
    if (isClearButtonShown() && CGRectContainsPoint(CGRectInset(clearButtonRectForBounds(bounds()), -6, -6), point)) {
        clearFromButton();
        // Clearing leaves the focus as it is: a field that was not editing does not start to.
        return;
    }
    if (!isFirstResponder())
        becomeFirstResponder();
}

void UITextField::layoutSubviews()
{
    CGRect area = bounds();
    // Brings one side view in line with its mode. A view leaves only if this field is its parent,
    // so one that has been moved elsewhere is left alone.
    auto place = [&](UIView* view, bool shown, CGRect frame) {
        if (!view)
            return;
        if (shown) {
            // Adding only when needed keeps repeated layout passes from disturbing the order of
            // subviews.
            if (view->superview() != this)
                addSubview(view);
            view->setFrame(frame);
        } else if (view->superview() == this) {
            view->removeFromSuperview();
        }
    };
    place(m_leftView.get(), viewModeShows(m_leftViewMode), leftViewRectForBounds(area));
    // The right view makes way while the clear button is shown.
    place(m_rightView.get(), viewModeShows(m_rightViewMode) && !isClearButtonShown(), rightViewRectForBounds(area));
    if (m_fieldEditor)
        m_fieldEditor->setFrame(textRectForBounds(area));
}

// Paints from back to front: border, then text or placeholder, then the clear button. Side views
// and the field editor are subviews and draw themselves.
void UITextField::drawRect(CGRect)
{
    CGRect area = bounds();
    switch (m_borderStyle) {
    case UITextBorderStyleRoundedRect: {
        auto path = UIBezierPath::bezierPathWithRoundedRect(CGRectInset(area, 0.5, 0.5), 5);
        UIColor::whiteColor()->setFill();
        path->fill();
        (m_editing ? focusColor() : UIColor::colorWithWhite(0.75, 1))->setStroke();
        path->setLineWidth(m_editing ? 1.5 : 1);
        path->stroke();
        break;
    }
    case UITextBorderStyleLine:
    case UITextBorderStyleBezel: {
        auto path = UIBezierPath::bezierPathWithRect(CGRectInset(area, 0.5, 0.5));
        (m_editing ? focusColor() : m_borderStyle == UITextBorderStyleLine ? UIColor::blackColor() : UIColor::grayColor())->setStroke();
        path->setLineWidth(m_borderStyle == UITextBorderStyleBezel ? 2 : 1);
        path->stroke();
        break;
    }
    default:
        // A field without a border gets an outline only while it is being edited.
        if (m_editing) {
            auto path = UIBezierPath::bezierPathWithRect(CGRectInset(area, 0.5, 0.5));
            focusColor()->setStroke();
            path->stroke();
        }
        break;
    }

    CGRect textRect = textRectForBounds(area);
    bool empty = m_text->UTF8String().empty();
    // While editing, the field editor draws the text; the placeholder stays
    // until the first character.
    if (!empty && !m_editing) {
        std::string text = displayText();
        UITextStyle style = textStyle(m_textColor.get());
        CGFloat height = UITextSize(text, style, { textRect.size.width, 0 }).height;
        UITextDrawInRect(text, CGRectMake(textRect.origin.x, textRect.origin.y + std::floor((textRect.size.height - height) / 2), textRect.size.width, height), style);
    } else if (empty && m_placeholder && !m_placeholder->UTF8String().empty()) {
        // Held in a local so that the colour stays alive until the drawing below is done.
        Ref<UIColor> gray = UIColor::colorWithWhite(0.7, 1);
        UITextStyle style = textStyle(gray.get());
        const std::string& text = m_placeholder->UTF8String();
        CGFloat height = UITextSize(text, style, { textRect.size.width, 0 }).height;
        UITextDrawInRect(text, CGRectMake(textRect.origin.x, textRect.origin.y + std::floor((textRect.size.height - height) / 2), textRect.size.width, height), style);
    }

    if (isClearButtonShown()) {
        CGRect button = clearButtonRectForBounds(area);
        UIColor::colorWithWhite(0.7, 1)->setFill();
        UIBezierPath::bezierPathWithOvalInRect(button)->fill();
        auto cross = UIBezierPath::bezierPath();
        // Leaves a 7 point square in the middle of the 19 point circle, whose two diagonals form
        // the cross.
        CGRect inner = CGRectInset(button, 6, 6);
        cross->moveToPoint(inner.origin);
        cross->addLineToPoint({ CGRectGetMaxX(inner), CGRectGetMaxY(inner) });
        cross->moveToPoint({ CGRectGetMaxX(inner), inner.origin.y });
        cross->addLineToPoint({ inner.origin.x, CGRectGetMaxY(inner) });
        cross->setLineWidth(1.5);
        UIColor::whiteColor()->setStroke();
        cross->stroke();
    }
}

std::string UITextField::description() const
{
    std::string base = UIControl::description();
    // Drops the last character of the base description so the text can be added before a new
    // closing bracket. The base must not be empty, as pop_back on an empty string is undefined.
    base.pop_back();
    return base + "; text = '" + m_text->UTF8String() + "'>";
}

namespace {

// A plain function in the shape of an Objective-C method, with receiver and selector first, for
// describe to register. The cast is unchecked and relies on the method being installed on this
// class.
CGRect textRectOf(NSObject* self, SEL, CGRect bounds) { return static_cast<UITextField*>(self)->textRectForBounds(bounds); }

using TextFieldSetText = void (UITextField::*)(NSString*);

}

// Binds the C++ members to the property names and selectors Objective-C callers use. A member left
// out here is not bound under this class, and the names have to match exactly.
void UITextField::describe(objc::ClassBuilder<UITextField>& b)
{
    b.adopts<UIKeyInput>();
    // setText has two overloads, so the cast is needed to pick the one taking an NSString.
    b.property<&UITextField::text, static_cast<TextFieldSetText>(&UITextField::setText)>("text", { .copy = true });
    b.property<&UITextField::placeholder, &UITextField::setPlaceholder>("placeholder", { .copy = true });
    b.property<&UITextField::font, &UITextField::setFont>("font");
    b.property<&UITextField::textColor, &UITextField::setTextColor>("textColor");
    b.property<&UITextField::textAlignment, &UITextField::setTextAlignment>("textAlignment");
    b.property<&UITextField::borderStyle, &UITextField::setBorderStyle>("borderStyle");
    b.property<&UITextField::adjustsFontSizeToFitWidth, &UITextField::setAdjustsFontSizeToFitWidth>("adjustsFontSizeToFitWidth");
    b.property<&UITextField::minimumFontSize, &UITextField::setMinimumFontSize>("minimumFontSize");
    b.property<&UITextField::clearsOnBeginEditing, &UITextField::setClearsOnBeginEditing>("clearsOnBeginEditing");
    // Given no setter, since the flag follows the responder changes and is not to be set from
    // outside.
    b.property<&UITextField::isEditing>("editing", { .getter = "isEditing" });
    b.property<&UITextField::clearButtonMode, &UITextField::setClearButtonMode>("clearButtonMode");
    b.property<&UITextField::leftView, &UITextField::setLeftView>("leftView");
    b.property<&UITextField::leftViewMode, &UITextField::setLeftViewMode>("leftViewMode");
    b.property<&UITextField::rightView, &UITextField::setRightView>("rightView");
    b.property<&UITextField::rightViewMode, &UITextField::setRightViewMode>("rightViewMode");
    describeTextInputTraits(b, { UITextInputTrait::autocapitalizationType, UITextInputTrait::autocorrectionType, UITextInputTrait::spellCheckingType,
        UITextInputTrait::keyboardType, UITextInputTrait::keyboardAppearance, UITextInputTrait::returnKeyType,
        UITextInputTrait::enablesReturnKeyAutomatically, UITextInputTrait::secureTextEntry });
    // Weak, so the field does not keep its delegate alive. The setter bound here is the one that
    // stores the value, which setDelegate reaches by message.
    b.property<&UITextField::delegate, &UITextField::setDelegateImpl>("delegate", { .weak = true });
    b.getter<&UITextField::hasText>("hasText");
    b.method<&UITextField::insertText>("insertText:");
    b.method<&UITextField::deleteBackward>("deleteBackward");
    b.method("textRectForBounds:", objc::imp(&textRectOf));
}
