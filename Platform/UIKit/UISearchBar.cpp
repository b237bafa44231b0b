/*
 * Builds a search bar out of a text field, a prompt label and buttons, and turns their events into
 * messages to the bar's own delegate. The bar is the field's delegate and the target of its
 * controls, so editing questions and taps come in through the text field callbacks and the
 * underscore selectors, and go out as search bar callbacks. Text, placeholder, input traits and
 * first responder status live in the field, and the bar forwards to it. Setters store a flag and
 * ask for layout or drawing, where the frames and colours are worked out.
 */
#include "UISearchBar.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "UIBezierPath.h"
#include "UIButton.h"
#include "UIColor.h"
#include "ProtocolSend.h"
#include "UISearchBarDelegate.h"
#include "UILabel.h"

#include <algorithm>

// Registers the class with the runtime; describe() at the end supplies its properties and
// selectors.
OBJC_IMPLEMENT_CLASS(UISearchBar)
OBJC_IMPLEMENT_PROTOCOL("UISearchBarDelegate")

namespace {

constexpr CGFloat searchBarMargin = 8;
// Taken from the field's right end only while the cancel button shows.
constexpr CGFloat cancelWidth = 68;
constexpr CGFloat fieldHeight = 28;

// The action is looked up by name at run time, so a name passed here must also be registered in
// describe(), or the tap finds no method.
Ref<UIButton> makeButton(UIButtonType type, const char* title, NSObject* target, const char* action)
{
    Ref<UIButton> button = UIButton::buttonWithType(type);
    button->setTitle(title, UIControlStateNormal);
    button->addTarget(target, sel_registerName(action), UIControlEventTouchUpInside);
    return button;
}

}

// Prompt and cancel button are created once and kept hidden; their setters only toggle them. Side
// and scope buttons are made when asked for.
UISearchBar::UISearchBar(CGRect frame)
    : UITextInputTraitProperties(frame)
    , m_field(make<UISearchBarTextField>())
    , m_promptLabel(make<UILabel>())
    , m_scopeButtonTitles(NSArray::array())
{
    m_field->setDelegate(this);
    // Edits made in the field reach fieldTextChanged() by this selector, and from there the
    // delegate.
    m_field->addTarget(this, "_searchFieldEditingChanged:"_sel, UIControlEventEditingChanged);
    addSubview(m_field.get());
    m_promptLabel->setTextAlignment(NSTextAlignmentCenter);
    m_promptLabel->setFont(UIFont::systemFontOfSize(13).get());
    m_promptLabel->setHidden(true);
    addSubview(m_promptLabel.get());
    m_cancelButton = makeButton(UIButtonTypeSystem, "Cancel", this, "_cancelButtonPressed:");
    m_cancelButton->titleLabel()->setFont(UIFont::systemFontOfSize(16).get());
    m_cancelButton->setHidden(true);
    addSubview(m_cancelButton.get());
}

UISearchBar::~UISearchBar() = default;

NSString* UISearchBar::text() const
{
    return m_field->text();
}

// Setting the text from code tells the delegate too, but only when it differs. Null counts as
// empty, so null on an empty field is no change and sends nothing. The temporary empty string
// lives until the comparison is done, which keeps the raw pointer valid.
void UISearchBar::setText(NSString* text)
{
    if (m_field->text()->isEqualToString(text ? text : NSString::create("").get()))
        return;
    m_field->setText(text);
    tellTextDidChange();
}

NSString* UISearchBar::placeholder() const
{
    return m_field->placeholder();
}

void UISearchBar::setPlaceholder(NSString* placeholder)
{
    m_field->setPlaceholder(placeholder);
}

// Null removes the prompt and the space layoutSubviews() gives it. An empty string is still a
// prompt and keeps that space.
void UISearchBar::setPrompt(NSString* prompt)
{
    m_prompt = prompt ? NSString::create(prompt->UTF8String()) : nullptr;
    m_promptLabel->setText(m_prompt.get());
    m_promptLabel->setHidden(!m_prompt);
    setNeedsLayout();
}

// Style 1 is the dark one: white prompt text here, and a nearly black background in drawRect()
// unless a tint is set.
void UISearchBar::setBarStyle(NSInteger style)
{
    m_barStyle = style;
    m_promptLabel->setTextColor(style == 1 ? UIColor::whiteColor().get() : UIColor::blackColor().get());
    setNeedsDisplay();
}

void UISearchBar::setTintColor(UIColor* color)
{
    m_tintColor = color;
    setNeedsDisplay();
}

void UISearchBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void UISearchBar::setShowsBookmarkButton(bool shows)
{
    m_showsBookmarkButton = shows;
    updateSideButton();
}

// Layout is needed as well as the hidden flag, because the field gives up or regains cancelWidth.
void UISearchBar::setShowsCancelButton(bool shows)
{
    m_showsCancelButton = shows;
    m_cancelButton->setHidden(!shows);
    setNeedsLayout();
}

// The animation flag is ignored; the change shows at the next layout.
void UISearchBar::setShowsCancelButtonAnimated(bool shows, bool)
{
    setShowsCancelButton(shows);
}

void UISearchBar::setShowsSearchResultsButton(bool shows)
{
    m_showsSearchResultsButton = shows;
    updateSideButton();
}

void UISearchBar::setSearchResultsButtonSelected(bool selected)
{
    m_searchResultsButtonSelected = selected;
    updateSideButton();
}

// The bookmark and results buttons share the place at the field's right; the
// results button wins when both are asked for, as on the platform.
void UISearchBar::updateSideButton()
{
    // With neither button wanted, the field's right view is cleared along with the bar's own
    // reference.
    if (!m_showsBookmarkButton && !m_showsSearchResultsButton) {
        m_field->setRightView(nullptr);
        m_sideButton = nullptr;
        return;
    }
    // A new button is made on each change, since the title depends on which of the two is shown.
    m_sideButton = makeButton(UIButtonTypeCustom, m_showsSearchResultsButton ? "\u25BE" : "\u2606", this, "_sideButtonPressed:");
    m_sideButton->setTitleColor(UIColor::grayColor().get(), UIControlStateNormal);
    // Only the results button can look selected; the stored flag has no effect while the bookmark
    // button is shown.
    m_sideButton->setSelected(m_showsSearchResultsButton && m_searchResultsButtonSelected);
    m_sideButton->setFrame(CGRectMake(0, 0, 24, fieldHeight));
    m_field->setRightView(m_sideButton.get());
    // The button gives way while the user is editing.
    m_field->setRightViewMode(UITextFieldViewModeUnlessEditing);
}

// Null gives an empty list. Entries that aren't strings are dropped, so scope indexes count the
// kept titles: from "A", a number and "B", "B" has index 1.
void UISearchBar::setScopeButtonTitles(NSArray* titles)
{
    // A copy, holding only texts.
    std::vector<Ref<NSObject>> copied;
    for (NSUInteger i = 0; titles && i < titles->count(); ++i) {
        if (auto* title = objc_cast<NSString>(titles->objectAtIndex(i)))
            copied.push_back(NSString::create(title->UTF8String()));
    }
    m_scopeButtonTitles = NSArray::arrayWithObjects(std::move(copied));
    // An index beyond the new list falls back to the first scope: with index 2 selected, a list of
    // two titles resets it to 0. This must come before the rebuild, which marks the selected
    // button.
    if (m_selectedScopeButtonIndex >= static_cast<NSInteger>(m_scopeButtonTitles->count()))
        m_selectedScopeButtonIndex = 0;
    rebuildScopeButtons();
}

void UISearchBar::setSelectedScopeButtonIndex(NSInteger index)
{
    // Out-of-range indexes are ignored, except that 0 is accepted even with no titles. With three
    // titles, 0 to 2 pass and 3 is refused.
    if (index < 0 || (index >= static_cast<NSInteger>(m_scopeButtonTitles->count()) && index != 0))
        return;
    m_selectedScopeButtonIndex = index;
    for (size_t i = 0; i < m_scopeButtons.size(); ++i)
        m_scopeButtons[i]->setSelected(static_cast<NSInteger>(i) == index);
}

void UISearchBar::setShowsScopeBar(bool shows)
{
    m_showsScopeBar = shows;
    rebuildScopeButtons();
}

// The old buttons leave the view first, since clearing the vector alone would not take them out of
// the superview. A hidden scope bar therefore has no buttons at all, which sizeThatFits(),
// layoutSubviews() and drawRect() rely on.
void UISearchBar::rebuildScopeButtons()
{
    for (auto& button : m_scopeButtons)
        button->removeFromSuperview();
    m_scopeButtons.clear();
    if (!m_showsScopeBar)
        return;
    for (NSUInteger i = 0; i < m_scopeButtonTitles->count(); ++i) {
        // Not checked for null, because setScopeButtonTitles() stores nothing but strings.
        auto* title = objc_cast<NSString>(m_scopeButtonTitles->objectAtIndex(i));
        Ref<UIButton> button = makeButton(UIButtonTypeSystem, title->UTF8String().c_str(), this, "_scopeButtonPressed:");
        // The tag carries the index back to scopeButtonPressed().
        button->setTag(static_cast<NSInteger>(i));
        button->setSelected(static_cast<NSInteger>(i) == m_selectedScopeButtonIndex);
        addSubview(button.get());
        m_scopeButtons.push_back(button);
    }
    setNeedsLayout();
}

UITextInputTraitValues UISearchBar::textInputTraits() const
{
    return m_field->textInputTraits();
}

void UISearchBar::setTextInputTraits(const UITextInputTraitValues& traits)
{
    m_field->setTextInputTraits(traits);
}

// Goes out as a message, which describe() binds to setDelegateImpl(); binding it to this method
// would recurse.
void UISearchBar::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UISearchBar::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UISearchBar::tellTextDidChange()
{
    objc::send<&UISearchBarDelegate::searchBarTextDidChange>(delegate(), this, text());
}

// The true passed first is the answer used when the delegate gives none, so editing is allowed by
// default; the other questions below do the same.
bool UISearchBar::textFieldShouldBeginEditing(UITextField*)
{
    return objc::sendOr<&UISearchBarDelegate::searchBarShouldBeginEditing>(true, delegate(), this);
}

void UISearchBar::textFieldDidBeginEditing(UITextField*)
{
    objc::send<&UISearchBarDelegate::searchBarTextDidBeginEditing>(delegate(), this);
}

bool UISearchBar::textFieldShouldEndEditing(UITextField*)
{
    return objc::sendOr<&UISearchBarDelegate::searchBarShouldEndEditing>(true, delegate(), this);
}

void UISearchBar::textFieldDidEndEditing(UITextField*)
{
    objc::send<&UISearchBarDelegate::searchBarTextDidEndEditing>(delegate(), this);
}

bool UISearchBar::textFieldShouldChangeCharacters(UITextField*, NSRange range, NSString* replacement)
{
    return objc::sendOr<&UISearchBarDelegate::searchBarShouldChangeTextInRange>(true, delegate(), this, range, replacement);
}

// Return is reported as a search. The bar itself neither ends editing nor changes the text.
bool UISearchBar::textFieldShouldReturn(UITextField*)
{
    objc::send<&UISearchBarDelegate::searchBarSearchButtonClicked>(delegate(), this);
    return true;
}

void UISearchBar::fieldTextChanged(NSObject*)
{
    tellTextDidChange();
}

// Only tells the delegate; clearing the text or giving up focus is left to it.
void UISearchBar::cancelButtonPressed(NSObject*)
{
    objc::send<&UISearchBarDelegate::searchBarCancelButtonClicked>(delegate(), this);
}

void UISearchBar::sideButtonPressed(NSObject*)
{
    // Same precedence as in updateSideButton(), so the message matches the button on screen.
    if (m_showsSearchResultsButton)
        objc::send<&UISearchBarDelegate::searchBarResultsListButtonClicked>(delegate(), this);
    else
        objc::send<&UISearchBarDelegate::searchBarBookmarkButtonClicked>(delegate(), this);
}

void UISearchBar::scopeButtonPressed(NSObject* sender)
{
    auto* button = objc_cast<UIButton>(sender);
    // Tapping the scope already selected sends nothing. The delegate hears of taps only, not of
    // setSelectedScopeButtonIndex() called from code.
    if (!button || button->tag() == m_selectedScopeButtonIndex)
        return;
    setSelectedScopeButtonIndex(button->tag());
    objc::send<&UISearchBarDelegate::searchBarSelectedScopeButtonIndexDidChange>(delegate(), this, m_selectedScopeButtonIndex);
}

// Focus belongs to the inner field, so the bar answers for it in this and the next three methods.
bool UISearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

bool UISearchBar::canBecomeFirstResponder() const
{
    return m_field->canBecomeFirstResponder();
}

bool UISearchBar::becomeFirstResponderImpl()
{
    return m_field->becomeFirstResponder();
}

bool UISearchBar::resignFirstResponderImpl()
{
    return m_field->resignFirstResponder();
}

CGSize UISearchBar::sizeThatFits(CGSize size) const
{
    // Must agree with layoutSubviews(): one row for the field, the prompt's height if there is
    // one, and a second row only when scope buttons exist. A width of zero or less falls back to
    // the current width.
    CGFloat height = rowHeight + (m_prompt ? promptHeight : 0) + (m_showsScopeBar && !m_scopeButtons.empty() ? rowHeight : 0);
    return { size.width > 0 ? size.width : bounds().size.width, height };
}

void UISearchBar::layoutSubviews()
{
    CGRect area = bounds();
    CGFloat top = 0;
    if (m_prompt) {
        m_promptLabel->setFrame(CGRectMake(searchBarMargin, 0, area.size.width - 2 * searchBarMargin, promptHeight));
        top = promptHeight;
    }
    // For a bar 320 wide with cancel shown, the right edge is 320 - 8 - 68 = 244 and the field is
    // 236 wide; without cancel they are 312 and 304.
    CGFloat fieldRight = area.size.width - searchBarMargin - (m_showsCancelButton ? cancelWidth : 0);
    // Centred in its row; the width is held at zero for bars too narrow for margins and button.
    m_field->setFrame(CGRectMake(searchBarMargin, top + (rowHeight - fieldHeight) / 2, std::max<CGFloat>(0, fieldRight - searchBarMargin), fieldHeight));
    m_cancelButton->setFrame(CGRectMake(fieldRight, top, cancelWidth, rowHeight));
    if (m_scopeButtons.empty())
        return;
    // The buttons share the width inside the margins: two in a 320 bar get 152 each, starting at 8
    // and 160. The early return above keeps this from dividing by zero.
    CGFloat width = (area.size.width - 2 * searchBarMargin) / static_cast<CGFloat>(m_scopeButtons.size());
    for (size_t i = 0; i < m_scopeButtons.size(); ++i)
        m_scopeButtons[i]->setFrame(CGRectMake(searchBarMargin + width * static_cast<CGFloat>(i), top + rowHeight + 8, width, rowHeight - 16));
}

void UISearchBar::drawRect(CGRect)
{
    // A tint wins over the bar style. Translucency then replaces the alpha, whichever colour was
    // chosen.
    Ref<UIColor> background = m_tintColor ? m_tintColor : m_barStyle == 1 ? UIColor::colorWithWhite(0.1, 1) : UIColor::colorWithRed(0.79, 0.79, 0.81, 1);
    if (m_translucent)
        background = background->colorWithAlphaComponent(0.85);
    background->setFill();
    UIBezierPath::bezierPathWithRect(bounds())->fill();
    // The selected scope is marked under its title.
    if (m_selectedScopeButtonIndex < static_cast<NSInteger>(m_scopeButtons.size())) {
        // The cast to size_t needs an index that isn't negative, which the setter ensures. The
        // frame is the one layoutSubviews() gave the button.
        CGRect frame = m_scopeButtons[static_cast<size_t>(m_selectedScopeButtonIndex)]->frame();
        UIColor::whiteColor()->setFill();
        UIBezierPath::bezierPathWithRoundedRect(frame, 4)->fill();
    }
}

namespace {

using SearchBarSetText = void (UISearchBar::*)(NSString*);

}

void UISearchBar::describe(objc::ClassBuilder<UISearchBar>& b)
{
    using Field = UITextFieldDelegate;
    // Lists the text field callbacks the bar answers; another one implemented above must be named
    // here to be called through the runtime.
    objc::adoptProtocol<Field, &Field::textFieldShouldBeginEditing, &Field::textFieldDidBeginEditing, &Field::textFieldShouldEndEditing,
        &Field::textFieldDidEndEditing, &Field::textFieldShouldChangeCharacters, &Field::textFieldShouldReturn>(b);
    // The cast fixes the exact signature, so the intended setter is picked even if the name is
    // overloaded.
    b.property<&UISearchBar::text, static_cast<SearchBarSetText>(&UISearchBar::setText)>("text", { .copy = true });
    b.property<&UISearchBar::placeholder, &UISearchBar::setPlaceholder>("placeholder", { .copy = true });
    b.property<&UISearchBar::prompt, &UISearchBar::setPrompt>("prompt", { .copy = true });
    b.property<&UISearchBar::barStyle, &UISearchBar::setBarStyle>("barStyle");
    b.property<&UISearchBar::tintColor, &UISearchBar::setTintColor>("tintColor");
    b.property<&UISearchBar::isTranslucent, &UISearchBar::setTranslucent>("translucent", { .getter = "isTranslucent" });
    describeTextInputTraits(b, { UITextInputTrait::autocapitalizationType, UITextInputTrait::autocorrectionType, UITextInputTrait::keyboardType,
        UITextInputTrait::spellCheckingType });
    b.property<&UISearchBar::showsBookmarkButton, &UISearchBar::setShowsBookmarkButton>("showsBookmarkButton");
    b.property<&UISearchBar::showsCancelButton, &UISearchBar::setShowsCancelButton>("showsCancelButton");
    b.property<&UISearchBar::showsSearchResultsButton, &UISearchBar::setShowsSearchResultsButton>("showsSearchResultsButton");
    b.property<&UISearchBar::isSearchResultsButtonSelected, &UISearchBar::setSearchResultsButtonSelected>("searchResultsButtonSelected",
        { .getter = "isSearchResultsButtonSelected" });
    b.property<&UISearchBar::scopeButtonTitles, &UISearchBar::setScopeButtonTitles>("scopeButtonTitles", { .copy = true });
    b.property<&UISearchBar::selectedScopeButtonIndex, &UISearchBar::setSelectedScopeButtonIndex>("selectedScopeButtonIndex");
    b.property<&UISearchBar::showsScopeBar, &UISearchBar::setShowsScopeBar>("showsScopeBar");
    // Binds setDelegate: to the Impl method that stores the pointer. The responder methods below
    // follow the same pattern.
    b.property<&UISearchBar::delegate, &UISearchBar::setDelegateImpl>("delegate", { .weak = true });
    b.method<&UISearchBar::becomeFirstResponderImpl>("becomeFirstResponder");
    b.method<&UISearchBar::resignFirstResponderImpl>("resignFirstResponder");
    b.method<&UISearchBar::setShowsCancelButtonAnimated>("setShowsCancelButton:animated:");
    // These four names must match, letter for letter, the action selectors used in the
    // constructor, updateSideButton() and rebuildScopeButtons().
    b.method<&UISearchBar::fieldTextChanged>("_searchFieldEditingChanged:");
    b.method<&UISearchBar::cancelButtonPressed>("_cancelButtonPressed:");
    b.method<&UISearchBar::sideButtonPressed>("_sideButtonPressed:");
    b.method<&UISearchBar::scopeButtonPressed>("_scopeButtonPressed:");
}
