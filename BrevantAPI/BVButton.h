/*
 * Declares the UIButton wrapper on top of BVControl. It adds no fields: the getters go through the
 * query to the button, so the object itself holds no copy of the button's state.
 */
#pragma once

#include "BVControl.h"
#include "UIKitTypes.h"

class UIColor;

class BVButton : public BVControl {
    OBJC_CLASS(BVButton, BVControl)
public:
    // The answer depends on viewType alone; the receiver is not used.
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIButton"; }

    // The query builder's query for the title label (a BVLabel once the
    // built-in wrappers are registered).
    Ref<BVQuery> titleLabel();
    bool reversesTitleShadowWhenHighlighted();
    bool adjustsImageWhenHighlighted();
    bool adjustsImageWhenDisabled();
    bool showsTouchWhenHighlighted();
    Ref<NSObject> tintColor();
    UIEdgeInsets contentEdgeInsets();
    UIEdgeInsets titleEdgeInsets();
    UIEdgeInsets imageEdgeInsets();
    NSInteger buttonType();
    Ref<NSObject> currentTitle();
    Ref<NSObject> currentTitleColor();
    Ref<NSObject> currentTitleShadowColor();
    // Here and in the next two, `state` is a UIControlState mask and null means no value was
    // obtained.
    Ref<UIColor> titleColorForState(NSUInteger state);
    Ref<NSString> titleForState(NSUInteger state);
    Ref<UIColor> titleShadowColorForState(NSUInteger state);

    Ref<BVQueryFilter> qCurrentTitle();

    static void describe(objc::ClassBuilder<BVButton>& builder);
};
