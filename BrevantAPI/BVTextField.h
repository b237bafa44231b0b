/*
 * Declares the text field wrapper, which joins the general control wrapper to the text protocols
 * that typing works through. Its getters keep no copy: a value is fetched from the field when
 * asked for, so two calls in a row may differ.
 */
#pragma once

#include "BVControl.h"
#include "BVTextValueAutomation.h"

class BVTextField : public BVControl, public BVTextValueAutomationInternal {
    OBJC_CLASS(BVTextField, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITextField"; }

    Ref<NSString> text() override;
    // Left as a plain object, unlike text(), which is cast to a string.
    Ref<NSObject> placeholder();
    Ref<NSObject> font();
    Ref<NSObject> textColor();
    bool adjustsFontSizeToFitWidth();
    double minimumFontSize();
    bool editing();
    bool clearsOnBeginEditing();
    NSInteger borderStyle();
    NSInteger clearButtonMode();
    // Accessory views come back as queries, so a caller can search on from them.
    Ref<BVQuery> leftView();
    NSInteger leftViewMode();
    Ref<BVQuery> rightView();
    NSInteger rightViewMode();

    // Sets the text, then sends editing-changed so the app's listeners run.
    void setText(const NSString* text) override;
    // Asks the field's delegate; its answer never vetoes the change.
    void shouldChangeCharactersInRange(NSRange range, const NSString* replacementString) override;

    Ref<BVQueryFilter> qText();
    Ref<BVQueryFilter> qPlaceholder();

    static void describe(objc::ClassBuilder<BVTextField>& builder);
};
