#pragma once

#include "BVView.h"

class BVLabel : public BVView {
    OBJC_CLASS(BVLabel, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UILabel"; }

    Ref<NSObject> text();
    Ref<NSObject> font();
    Ref<NSObject> textColor();
    bool enabled();
    bool adjustsFontSizeToFitWidth();
    NSInteger baselineAdjustment();
    double minimumFontSize();
    NSInteger numberOfLines();
    Ref<NSObject> highlightedTextColor();
    bool highlighted();
    Ref<NSObject> shadowColor();
    CGSize shadowOffset();

    Ref<BVQueryFilter> qText();

    static void describe(objc::ClassBuilder<BVLabel>& builder);
};
