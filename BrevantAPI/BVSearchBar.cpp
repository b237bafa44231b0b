/*
 * Reads a search bar's properties by name through the BVView helpers, and edits it through the
 * text field inside it. The bar is the wrapped view, but taps and delegate questions go to that
 * inner field, which is found again for each action. Setting text joins the two: it taps the field
 * for focus, then sets the text on the bar. Work on live views runs in main-thread blocks that
 * write their results into locals of the calling method.
 */
#include "BVSearchBar.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSThread.h"
#include "ProtocolSend.h"
#include "UITextFieldDelegate.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "UIView+BVHierarchy.h"
#include "UIView+TactoAdditions.h"

OBJC_IMPLEMENT_CLASS(BVSearchBar)

bool BVSearchBar::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UISearchBar::staticClass());
}

UITextField* BVSearchBar::innerField(UIView* bar)
{
    // The field's class is private to UIKit and may be absent, so it is looked up by name; without
    // it the callers take their no-field path.
    Class* fieldClass = NSClassFromString("UISearchBarTextField");
    if (!bar || !fieldClass)
        return nullptr;
    return objc_cast<UITextField>(BVHierarchy::bvFirstSubviewOfType(bar, fieldClass));
}

Ref<NSObject> BVSearchBar::placeholder()
{
    return valueForProperty("placeholder");
}

Ref<NSObject> BVSearchBar::prompt()
{
    return valueForProperty("prompt");
}

Ref<NSString> BVSearchBar::text()
{
    // A value that is not a string is answered as null.
    return objc_cast<NSString>(valueForProperty("text"));
}

NSInteger BVSearchBar::barStyle()
{
    return integerForProperty("barStyle");
}

Ref<NSObject> BVSearchBar::tintColor()
{
    return valueForProperty("tintColor");
}

bool BVSearchBar::translucent()
{
    return boolForProperty("translucent");
}

NSInteger BVSearchBar::autocapitalizationType()
{
    return integerForProperty("autocapitalizationType");
}

NSInteger BVSearchBar::autocorrectionType()
{
    return integerForProperty("autocorrectionType");
}

NSInteger BVSearchBar::keyboardType()
{
    return integerForProperty("keyboardType");
}

NSInteger BVSearchBar::spellCheckingType()
{
    return integerForProperty("spellCheckingType");
}

bool BVSearchBar::showsBookmarkButton()
{
    return boolForProperty("showsBookmarkButton");
}

bool BVSearchBar::showsCancelButton()
{
    return boolForProperty("showsCancelButton");
}

bool BVSearchBar::showsSearchResultsButton()
{
    return boolForProperty("showsSearchResultsButton");
}

bool BVSearchBar::searchResultsButtonSelected()
{
    return boolForProperty("searchResultsButtonSelected");
}

// Null and empty differ: null means the block did not run on a search bar, while a bar without
// titles gives an empty array.
Ref<NSArray> BVSearchBar::scopeButtonTitles()
{
    Ref<NSArray> copy;
    onMainWith<UISearchBar>([&](UISearchBar* bar) {
        // The titles are gathered inside the block, so the caller's array no longer depends on the
        // bar and can be read after the main-thread work ends.
        std::vector<Ref<NSObject>> titles;
        if (NSArray* current = bar->scopeButtonTitles()) {
            for (const auto& title : *current)
                titles.push_back(title);
        }
        copy = NSArray::arrayWithObjects(std::move(titles));
    });
    return copy;
}

NSInteger BVSearchBar::selectedScopeButtonIndex()
{
    return integerForProperty("selectedScopeButtonIndex");
}

bool BVSearchBar::showsScopeBar()
{
    return boolForProperty("showsScopeBar");
}

BVGestureResult BVSearchBar::tap()
{
    // Declared outside the block because it carries the reason for a refused tap back to the
    // return statement.
    std::string refusal;
    onMainWithView([&](UIView* bar) {
        UITextField* field = innerField(bar);
        // The wait follows only a tap that went through; a refused one returns at once.
        if (field && TactoAdditions::tap(field, &refusal))
            NSThread::sleepForTimeInterval(kTapWaitSeconds);
    });
    // Only a written reason makes the result a refusal. With no inner field nothing writes one, so
    // the result is the same default as after a successful tap.
    return refusal.empty() ? BVGestureResult {} : BVGestureResult::refused(refusal);
}

void BVSearchBar::setText(const NSString* text)
{
    onMainWith<UISearchBar>([&](UISearchBar* bar) {
        // The tap can run application code and lasts through a wait, so this reference keeps the
        // bar alive until its text is set.
        Ref<UISearchBar> keep(bar);
        // Already on the main thread: the tap runs inline.
        if (!bar->isFirstResponder())
            tap();
        // Reached whatever the tap answered: its result is not examined, and the text goes to the
        // bar itself rather than to the inner field.
        bar->setText(const_cast<NSString*>(text));
    });
}

// Puts the question only. The delegate's answer is dropped and no text is changed here, so a
// caller that wants the edit made must call setText as well.
void BVSearchBar::shouldChangeCharactersInRange(NSRange range, const NSString* replacementString)
{
    onMainWithView([&](UIView* bar) {
        UITextField* field = innerField(bar);
        if (!field)
            return;
        objc::send<&UITextFieldDelegate::textFieldShouldChangeCharacters>(field->delegate(), field, range, const_cast<NSString*>(replacementString));
    });
}

Ref<BVQueryFilter> BVSearchBar::qText()
{
    return BVQueryFilter::queryFilterForQuery(this, "text");
}

Ref<BVQueryFilter> BVSearchBar::qPlaceholder()
{
    return BVQueryFilter::queryFilterForQuery(this, "placeholder");
}

void BVSearchBar::describe(objc::ClassBuilder<BVSearchBar>& builder)
{
    // The C++ base list names only the internal text interface, but both protocols are declared to
    // the runtime.
    builder.adopts<BVTextValueAutomation>();
    builder.adopts<BVTextValueAutomationInternal>();
    builder.classMethod<&BVSearchBar::canWrapViewType>("canWrapViewType:");
}
