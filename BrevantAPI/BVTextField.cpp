/*
 * Wraps a UITextField for automation: reads go by property name through the inherited property
 * helpers, while writes and delegate questions run against the live field inside onMainWith.
 * Replacing text takes two calls that do not know of each other: shouldChangeCharactersInRange
 * tells the delegate, then setText makes the change. The caller has to keep that order.
 */
#include "BVTextField.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UITextFieldDelegate.h"
#include "UITextField.h"

OBJC_IMPLEMENT_CLASS(BVTextField)

BVTextField* BVView::asTextField()
{
    // Null when this wrapper is of another kind, so a caller must test the result.
    return objc_cast<BVTextField>(this);
}

bool BVTextField::canWrapViewType(Class*, Class* viewType)
{
    // Subclasses count too, so an app's own text field class gets this wrapper.
    return viewType && viewType->isSubclassOfClass(UITextField::staticClass());
}

Ref<NSString> BVTextField::text()
{
    // The property comes back untyped; a value that is not a string becomes null.
    return objc_cast<NSString>(valueForProperty("text"));
}

Ref<NSObject> BVTextField::placeholder()
{
    return valueForProperty("placeholder");
}

Ref<NSObject> BVTextField::font()
{
    return valueForProperty("font");
}

Ref<NSObject> BVTextField::textColor()
{
    return valueForProperty("textColor");
}

bool BVTextField::adjustsFontSizeToFitWidth()
{
    return boolForProperty("adjustsFontSizeToFitWidth");
}

double BVTextField::minimumFontSize()
{
    return floatForProperty("minimumFontSize");
}

bool BVTextField::editing()
{
    return boolForProperty("editing");
}

bool BVTextField::clearsOnBeginEditing()
{
    return boolForProperty("clearsOnBeginEditing");
}

NSInteger BVTextField::borderStyle()
{
    return integerForProperty("borderStyle");
}

NSInteger BVTextField::clearButtonMode()
{
    return integerForProperty("clearButtonMode");
}

Ref<BVQuery> BVTextField::leftView()
{
    return queryForViewProperty("leftView");
}

NSInteger BVTextField::leftViewMode()
{
    return integerForProperty("leftViewMode");
}

Ref<BVQuery> BVTextField::rightView()
{
    return queryForViewProperty("rightView");
}

NSInteger BVTextField::rightViewMode()
{
    return integerForProperty("rightViewMode");
}

void BVTextField::setText(const NSString* text)
{
    onMainWith<UITextField>([&](UITextField* field) {
        // The text goes in before the event, so listeners that read the field find the new value.
        // UIKit sends no editing event for text set from code, hence the explicit send.
        field->setText(const_cast<NSString*>(text));
        field->sendActionsForControlEvents(UIControlEventEditingChanged);
    });
}

void BVTextField::shouldChangeCharactersInRange(NSRange range, const NSString* replacementString)
{
    onMainWith<UITextField>([&](UITextField* field) {
        // The answer is dropped and the field's text is left alone here; the range refers to the
        // text before the change.
        objc::send<&UITextFieldDelegate::textFieldShouldChangeCharacters>(field->delegate(), field, range, const_cast<NSString*>(replacementString));
    });
}

Ref<BVQueryFilter> BVTextField::qText()
{
    // The name is the property the filter compares, so it must match the field's property name
    // exactly.
    return BVQueryFilter::queryFilterForQuery(this, "text");
}

Ref<BVQueryFilter> BVTextField::qPlaceholder()
{
    return BVQueryFilter::queryFilterForQuery(this, "placeholder");
}

void BVTextField::describe(objc::ClassBuilder<BVTextField>& builder)
{
    builder.adopts<BVTextValueAutomation>();
    builder.adopts<BVTextValueAutomationInternal>();
    builder.classMethod<&BVTextField::canWrapViewType>("canWrapViewType:");
}
