#pragma once

#include "BVTranslator.h"

// Records a tap on a tab-bar item as a selection of its index on the tab
// bar.
class UITabBarTranslator : public BVTranslator {
    OBJC_CLASS(UITabBarTranslator, BVTranslator)
public:
    UITabBarTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UITabBarTranslator>& builder);
};
