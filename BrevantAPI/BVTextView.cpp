/*
 * Wraps a UITextView for automation, offering the same text protocols as the text field wrapper. A
 * text view is no UIControl and has no editing events, so changes are announced through its
 * delegate instead. Reads go by property name, except hasText, which asks the live view.
 */
#include "BVTextView.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UITextViewDelegate.h"
#include "UITextView.h"

OBJC_IMPLEMENT_CLASS(BVTextView)

BVTextView* BVView::asTextView()
{
    return objc_cast<BVTextView>(this);
}

bool BVTextView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UITextView::staticClass());
}

Ref<NSString> BVTextView::text()
{
    return objc_cast<NSString>(valueForProperty("text"));
}

Ref<NSObject> BVTextView::font()
{
    return valueForProperty("font");
}

Ref<NSObject> BVTextView::textColor()
{
    return valueForProperty("textColor");
}

bool BVTextView::editable()
{
    return boolForProperty("editable");
}

NSUInteger BVTextView::dataDetectorTypes()
{
    // Read as unsigned because UIKit's mask for all detectors is NSUIntegerMax, which no signed
    // integer of that size can hold. A value that is not a number gives 0.
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty("dataDetectorTypes"));
    return number ? static_cast<NSUInteger>(number->unsignedLongLongValue()) : 0;
}

NSRange BVTextView::selectedRange()
{
    return structForProperty<NSRange>("selectedRange");
}

bool BVTextView::hasText()
{
    // Stays false if the block gets no text view to ask.
    bool has = false;
    onMainWith<UITextView>([&](UITextView* textView) { has = textView->hasText(); });
    return has;
}

void BVTextView::setText(const NSString* text)
{
    onMainWith<UITextView>([&](UITextView* textView) {
        // Delegate code may drop the view while it is being told, so a strong reference keeps it
        // alive until the block ends.
        Ref<UITextView> keep(textView);
        textView->setText(const_cast<NSString*>(text));
        // Held strongly for the same reason: a view does not own its delegate.
        Ref<NSObject> delegate(textView->delegate());
        if (delegate && delegate->conformsToProtocol(UITextViewDelegate::protocol()))
            objc::send<&UITextViewDelegate::textViewDidChange>(delegate, textView);
    });
}

void BVTextView::shouldChangeCharactersInRange(NSRange range, const NSString* replacementString)
{
    onMainWith<UITextView>([&](UITextView* textView) {
        // Only asks; the text stays as it is until setText is called.
        objc::send<&UITextViewDelegate::textViewShouldChangeTextInRange>(textView->delegate(), textView, range, const_cast<NSString*>(replacementString));
    });
}

Ref<BVQueryFilter> BVTextView::qText()
{
    return BVQueryFilter::queryFilterForQuery(this, "text");
}

void BVTextView::describe(objc::ClassBuilder<BVTextView>& builder)
{
    builder.adopts<BVTextValueAutomation>();
    builder.adopts<BVTextValueAutomationInternal>();
    builder.classMethod<&BVTextView::canWrapViewType>("canWrapViewType:");
}
