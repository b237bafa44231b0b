#pragma once

#include "UISearchBarTextField.h"
#include "UITextFieldDelegate.h"

class UIButton;
class UILabel;

// A search field with an optional prompt above it, a cancel button beside it
// and a scope bar below it. Its text is edited in its private inner
// UISearchBarTextField, whose delegate it is; it passes the field's
// questions and changes on to its own delegate (searchBar:textDidChange:
// after every change, typed or set). Bar styles are the navigation bar's
// values (0 default, 1 black).
class UISearchBar : public UITextInputTraitProperties<UIView>, public UITextFieldDelegate {
    OBJC_CLASS(UISearchBar, UIView)
public:
    explicit UISearchBar(CGRect frame = CGRectZero);
    ~UISearchBar() override;

    UISearchBarTextField* searchField() const { return m_field.get(); }

    // Never nil. Setting it tells the delegate, as typing does.
    NSString* text() const;
    void setText(NSString* text);
    NSString* placeholder() const;
    void setPlaceholder(NSString* placeholder);
    NSString* prompt() const { return m_prompt.get(); }
    void setPrompt(NSString* prompt);
    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style);
    UIColor* tintColor() const { return m_tintColor.get(); }
    void setTintColor(UIColor* color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    bool showsBookmarkButton() const { return m_showsBookmarkButton; }
    void setShowsBookmarkButton(bool shows);
    bool showsCancelButton() const { return m_showsCancelButton; }
    void setShowsCancelButton(bool shows);
    void setShowsCancelButtonAnimated(bool shows, bool animated);
    bool showsSearchResultsButton() const { return m_showsSearchResultsButton; }
    void setShowsSearchResultsButton(bool shows);
    bool isSearchResultsButtonSelected() const { return m_searchResultsButtonSelected; }
    void setSearchResultsButtonSelected(bool selected);

    NSArray* scopeButtonTitles() const { return m_scopeButtonTitles.get(); }
    void setScopeButtonTitles(NSArray* titles);
    NSInteger selectedScopeButtonIndex() const { return m_selectedScopeButtonIndex; }
    void setSelectedScopeButtonIndex(NSInteger index);
    bool showsScopeBar() const { return m_showsScopeBar; }
    void setShowsScopeBar(bool shows);

    // The inner field's traits.
    UITextInputTraitValues textInputTraits() const override;
    void setTextInputTraits(const UITextInputTraitValues& traits) override;

    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    // The inner field's delegate methods.
    bool textFieldShouldBeginEditing(UITextField* field) override;
    void textFieldDidBeginEditing(UITextField* field) override;
    bool textFieldShouldEndEditing(UITextField* field) override;
    void textFieldDidEndEditing(UITextField* field) override;
    bool textFieldShouldChangeCharacters(UITextField* field, NSRange range, NSString* replacement) override;
    bool textFieldShouldReturn(UITextField* field) override;
    void fieldTextChanged(NSObject* sender);
    void cancelButtonPressed(NSObject* sender);
    void sideButtonPressed(NSObject* sender);
    void scopeButtonPressed(NSObject* sender);

    // The bar's focus is its field's: it is first responder while its field
    // is, and hands becoming and resigning on to it, as UIKit's bar does
    // (from its own runtime entries, so only the field's change passes
    // through UIResponder's).
    bool isFirstResponder() const override;
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponderImpl() override;
    bool resignFirstResponderImpl() override;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    static constexpr CGFloat rowHeight = 44;
    static constexpr CGFloat promptHeight = 30;

    static void describe(objc::ClassBuilder<UISearchBar>& builder);

private:
    void tellTextDidChange();
    void updateSideButton();
    void rebuildScopeButtons();

    Ref<UISearchBarTextField> m_field;
    Ref<UILabel> m_promptLabel;
    Ref<UIButton> m_cancelButton;
    Ref<UIButton> m_sideButton;
    std::vector<Ref<UIButton>> m_scopeButtons;
    Ref<NSString> m_prompt;
    Ref<UIColor> m_tintColor;
    Ref<NSArray> m_scopeButtonTitles;
    WeakPtr<NSObject> m_delegate;
    NSInteger m_barStyle { 0 };
    NSInteger m_selectedScopeButtonIndex { 0 };
    bool m_translucent { false };
    bool m_showsBookmarkButton { false };
    bool m_showsCancelButton { false };
    bool m_showsSearchResultsButton { false };
    bool m_searchResultsButtonSelected { false };
    bool m_showsScopeBar { false };
};
