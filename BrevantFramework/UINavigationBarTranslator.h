#pragma once

#include "BVTranslator.h"

// Records a tap on a navigation bar's back button as a centre-left tap on
// the bar.
class UINavigationBarTranslator : public BVTranslator {
    OBJC_CLASS(UINavigationBarTranslator, BVTranslator)
public:
    UINavigationBarTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UINavigationBarTranslator>& builder);
};
