#pragma once

#include "BVTextValueAutomation.h"
#include "BVView.h"

class UITextField;

// A search bar's text is edited in its private inner "UISearchBarTextField",
// looked up afresh each time.
class BVSearchBar : public BVView, public BVTextValueAutomationInternal {
    OBJC_CLASS(BVSearchBar, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UISearchBar"; }

    Ref<NSObject> placeholder();
    Ref<NSObject> prompt();
    Ref<NSString> text() override;
    NSInteger barStyle();
    Ref<NSObject> tintColor();
    bool translucent();
    NSInteger autocapitalizationType();
    NSInteger autocorrectionType();
    NSInteger keyboardType();
    NSInteger spellCheckingType();
    bool showsBookmarkButton();
    bool showsCancelButton();
    bool showsSearchResultsButton();
    bool searchResultsButtonSelected();
    // A copy of the bar's scope titles.
    Ref<NSArray> scopeButtonTitles();
    NSInteger selectedScopeButtonIndex();
    bool showsScopeBar();

    // Focuses the inner field first unless the bar is first responder.
    void setText(const NSString* text) override;
    // Asks the inner field's delegate, with the inner field as the control.
    void shouldChangeCharactersInRange(NSRange range, const NSString* replacementString) override;
    // Taps the inner field and waits 0.6 s on the main thread; nothing at
    // all without an inner field.
    BVGestureResult tap() override;

    Ref<BVQueryFilter> qText();
    Ref<BVQueryFilter> qPlaceholder();

    static void describe(objc::ClassBuilder<BVSearchBar>& builder);

private:
    // Main thread.
    static UITextField* innerField(UIView* bar);
};
