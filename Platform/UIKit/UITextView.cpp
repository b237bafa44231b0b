/*
 * Turns typing, taps and property changes into a wrapped text inside a scroll view. Typed edits
 * take the current selection, ask the delegate, then meet in replaceCharacters, which swaps the
 * text, moves the caret, lays out, scrolls and reports. Setters only store a value and, where it
 * affects the look, mark layout and container stale through textDidChange. Layout then measures
 * the text, with a cache kept between passes, and sizes the container and the scrollable content
 * from the result.
 */
#include "UITextView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "UIColor.h"
#include "ProtocolSend.h"
#include "UITextViewDelegate.h"
#include "UIKeyboard.h"
#include "UITextContainerView.h"
#include "UITouch.h"
#include "UIViewEndEditing.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UITextView)
OBJC_IMPLEMENT_PROTOCOL("UITextViewDelegate", "UIScrollViewDelegate")

namespace {

constexpr CGFloat textViewDefaultFontSize = 17;

}

// Text, font and colour start non-null and their setters swap null for a default, so the other
// methods use them unchecked. The container fills the frame until the first layout sizes it to the
// text.
UITextView::UITextView(CGRect frame)
    : UITextInputTraitProperties(frame)
    , m_text(NSString::create(""))
    , m_font(UIFont::systemFontOfSize(textViewDefaultFontSize))
    , m_textColor(UIColor::blackColor())
    , m_container(make<UITextContainerView>(CGRectMake(0, 0, frame.size.width, frame.size.height)))
{
    setBackgroundColor(UIColor::whiteColor().get());
    setAlwaysBounceVertical(true);
    addSubview(m_container.get());
}

UITextView::~UITextView() = default;

// The old m_selectedRange stays behind, but selectedRange ignores it while m_selectionAtEnd is
// set.
void UITextView::setText(NSString* text)
{
    // Kept, not copied: a text is immutable, and one being typed is set
    // again after each character.
    m_text = text ? Ref<NSString>(text) : NSString::create(std::string());
    // Counted when asked for, likewise.
    m_selectionAtEnd = true;
    textDidChange();
}

void UITextView::setText(const std::string& text)
{
    setText(NSString::create(text).get());
}

void UITextView::setFont(UIFont* font)
{
    m_font = font ? Ref<UIFont>(font) : UIFont::systemFontOfSize(textViewDefaultFontSize);
    textDidChange();
}

void UITextView::setTextColor(UIColor* color)
{
    m_textColor = color ? Ref<UIColor>(color) : UIColor::blackColor();
    textDidChange();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    m_textAlignment = alignment;
    textDidChange();
}

void UITextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void UITextView::setSelectable(bool selectable)
{
    m_selectable = selectable;
}

// While the flag is set the range is worked out from the text on each call: a text of 5 units
// gives {5, 0}.
NSRange UITextView::selectedRange() const
{
    return m_selectionAtEnd ? NSMakeRange(m_text->length(), 0) : m_selectedRange;
}

// The location is clamped first, so that length - location cannot wrap below zero. In a text of 5
// units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
void UITextView::setSelectedRange(NSRange range)
{
    NSUInteger length = m_text->length();
    NSUInteger location = std::min(range.location, length);
    m_selectedRange = NSMakeRange(location, std::min(range.length, length - location));
    m_selectionAtEnd = false;
}

void UITextView::setDataDetectorTypes(UIDataDetectorTypes types)
{
    m_dataDetectorTypes = types;
}

void UITextView::setTextContainerInset(UIEdgeInsets inset)
{
    m_textContainerInset = inset;
    textDidChange();
}

// A null colour is left null in the style, which is enough for measuring.
UITextStyle UITextView::textStyle(UIColor* color) const
{
    UITextStyle style;
    style.font = m_font.get();
    style.color = color ? color->CGColor() : nullptr;
    style.alignment = m_textAlignment;
    style.lineBreakMode = NSLineBreakByWordWrapping;
    style.numberOfLines = 0;
    return style;
}

UIView* UITextView::textContainerView() const
{
    return m_container.get();
}

// Nothing is measured here: a new text, font or inset can change the height, so layout is marked
// stale along with the container's drawing.
void UITextView::textDidChange()
{
    setNeedsLayout();
    m_container->setNeedsDisplay();
}

void UITextView::layoutSubviews()
{
    CGSize size = bounds().size;
    // A width of 320 with insets of 5 and 5 leaves 310. The floor of 1 matters because a
    // non-positive side would mean unbounded, and the text would stop wrapping.
    CGFloat textWidth = std::max<CGFloat>(1, size.width - m_textContainerInset.left - m_textContainerInset.right);
    // An empty text is measured as "X", so it still takes the height of one line, and "a\n" is
    // measured as two.
    const std::string& text = m_text->UTF8String();
    // A trailing line break still makes a line the caret stands on.
    CGFloat textHeight = UITextSize(text.empty() || text.back() == '\n' ? text + "X" : text, textStyle(nullptr), { textWidth, 0 }, &m_layoutCache).height;
    // Text 40 high with insets of 8 and 8 gives 56. In a view 200 high the container is stretched
    // to 200 to cover it, while the content size stays 56.
    CGFloat height = std::ceil(textHeight + m_textContainerInset.top + m_textContainerInset.bottom);
    m_container->setFrame(CGRectMake(0, 0, size.width, std::max(height, size.height)));
    setContentSize({ size.width, height });
}

void UITextView::scrollToCaret()
{
    // The content size is stale after an edit until layout runs, so the offset must be worked out
    // after it. Content 500 high in a view 200 high gives an offset of 300; content that fits
    // leaves the offset alone.
    layoutIfNeeded();
    CGSize content = contentSize();
    CGRect visible = bounds();
    if (content.height > visible.size.height)
        setContentOffset({ contentOffset().x, content.height - visible.size.height });
}

bool UITextView::hasText() const
{
    return m_text->length() > 0;
}

void UITextView::insertText(NSString* text)
{
    if (!text || text->UTF8String().empty())
        return;
    NSRange selected = selectedRange();
    // Without an answer from a delegate the change goes ahead.
    if (!objc::sendOr<&UITextViewDelegate::textViewShouldChangeTextInRange>(true, delegate(), this, selected, text))
        return;
    replaceCharacters(selected, text->utf16());
}

// A selection is deleted as it stands. A bare caret deletes the character before it, and at the
// start of the text does nothing, without asking the delegate.
void UITextView::deleteBackward()
{
    NSRange range = selectedRange();
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // The text is cut at the caret so that its last character is the one to delete. The result
        // is a range because a character can span several UTF-16 units, and it fits the whole text
        // unshifted because the cut begins at 0.
        range = UILastCharacterRange(m_text->utf16().substr(0, range.location));
    }
    if (!objc::sendOr<&UITextViewDelegate::textViewShouldChangeTextInRange>(true, delegate(), this, range, NSString::create("").get()))
        return;
    replaceCharacters(range, u"");
}

// Sets m_text directly, since setText would send the caret to the end. Text, caret, layout and
// scrolling are all settled before the delegate hears of the change, so it can read the new state
// from its callbacks.
void UITextView::replaceCharacters(NSRange range, const std::u16string& replacement)
{
    // Delegate callbacks may drop the last outside reference to this view.
    KeepAlive keep(this);
    NSUInteger caret = 0;
    m_text = UIStringByReplacingRange(m_text.get(), range, replacement, &caret);
    m_selectedRange = NSMakeRange(caret, 0);
    m_selectionAtEnd = false;
    textDidChange();
    scrollToCaret();
    objc::send<&UITextViewDelegate::textViewDidChangeSelection>(delegate(), this);
    objc::send<&UITextViewDelegate::textViewDidChange>(delegate(), this);
}

bool UITextView::canBecomeFirstResponder() const
{
    return m_editable;
}

// A view that already has focus answers true without asking the delegate again. The delegate may
// veto before anything changes, and the keyboard appears only once focus is taken and the delegate
// told.
bool UITextView::becomeFirstResponderImpl()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    KeepAlive keep(this);
    if (!objc::sendOr<&UITextViewDelegate::textViewShouldBeginEditing>(true, delegate(), this))
        return false;
    if (!UIScrollView::becomeFirstResponderImpl())
        return false;
    objc::send<&UITextViewDelegate::textViewDidBeginEditing>(delegate(), this);
    UIKeyboard::showForInput(this);
    return true;
}

bool UITextView::resignFirstResponderImpl()
{
    if (!isFirstResponder())
        return true;
    KeepAlive keep(this);
    // A forced end skips the question, so the delegate cannot hold on to focus then.
    if (!UIViewIsForcingEndEditing() && !objc::sendOr<&UITextViewDelegate::textViewShouldEndEditing>(true, delegate(), this))
        return false;
    if (!UIScrollView::resignFirstResponderImpl())
        return false;
    UIKeyboard::hideForInput(this);
    objc::send<&UITextViewDelegate::textViewDidEndEditing>(delegate(), this);
    return true;
}

void UITextView::touchesEndedImpl(NSArray* touches, UIEvent* event)
{
    // Null touches leave this null, and the event passes on to the scroll view, as do drags and
    // touches on a text that is not editable.
    auto* touch = touches ? objc_cast<UITouch>(touches->firstObject()) : nullptr;
    // A tap, not the end of a drag, focuses the text.
    if (touch && !isDragging() && m_editable && CGRectContainsPoint(bounds(), touch->locationInView(this))) {
        if (!isFirstResponder())
            becomeFirstResponder();
        return;
    }
    UIScrollView::touchesEndedImpl(touches, event);
}

std::string UITextView::description() const
{
    std::string base = UIScrollView::description();
    // Drops the last character, the closing bracket, so the text can be added inside it.
    base.pop_back();
    return base + "; text = '" + m_text->UTF8String() + "'>";
}

namespace {

using TextViewSetText = void (UITextView::*)(NSString*);

}

void UITextView::describe(objc::ClassBuilder<UITextView>& b)
{
    b.adopts<UIKeyInput>();
    // setText is overloaded, so the cast picks the NSString version for the runtime.
    b.property<&UITextView::text, static_cast<TextViewSetText>(&UITextView::setText)>("text", { .copy = true });
    b.property<&UITextView::font, &UITextView::setFont>("font");
    b.property<&UITextView::textColor, &UITextView::setTextColor>("textColor");
    b.property<&UITextView::textAlignment, &UITextView::setTextAlignment>("textAlignment");
    b.property<&UITextView::isEditable, &UITextView::setEditable>("editable", { .getter = "isEditable" });
    b.property<&UITextView::isSelectable, &UITextView::setSelectable>("selectable", { .getter = "isSelectable" });
    b.property<&UITextView::selectedRange, &UITextView::setSelectedRange>("selectedRange");
    b.property<&UITextView::dataDetectorTypes, &UITextView::setDataDetectorTypes>("dataDetectorTypes");
    b.property<&UITextView::textContainerInset, &UITextView::setTextContainerInset>("textContainerInset");
    describeTextInputTraits(b, { UITextInputTrait::autocapitalizationType, UITextInputTrait::autocorrectionType, UITextInputTrait::spellCheckingType,
        UITextInputTrait::keyboardType, UITextInputTrait::returnKeyType });
    b.getter<&UITextView::hasText>("hasText");
    b.method<&UITextView::insertText>("insertText:");
    b.method<&UITextView::deleteBackward>("deleteBackward");
}
