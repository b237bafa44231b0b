#pragma once

#include "BVTextValueAutomation.h"
#include "BVView.h"

class BVTextView : public BVView, public BVTextValueAutomationInternal {
    OBJC_CLASS(BVTextView, BVView)
public:
    BVTextView() = default;
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITextView"; }

    Ref<NSString> text() override;
    Ref<NSObject> font();
    Ref<NSObject> textColor();
    bool editable();
    NSUInteger dataDetectorTypes();
    NSRange selectedRange();
    bool hasText();

    // Sets the text, then tells a delegate that implements textViewDidChange:.
    void setText(const NSString* text) override;
    // Asks the delegate; its answer never vetoes the change.
    void shouldChangeCharactersInRange(NSRange range, const NSString* replacementString) override;

    Ref<BVQueryFilter> qText();

    static void describe(objc::ClassBuilder<BVTextView>& builder);
};
