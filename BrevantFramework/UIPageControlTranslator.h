#pragma once

#include "BVTranslator.h"

// Records a tap on either half of a page control as a centre-left or
// centre-right tap.
class UIPageControlTranslator : public BVTranslator {
    OBJC_CLASS(UIPageControlTranslator, BVTranslator)
public:
    UIPageControlTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UIPageControlTranslator>& builder);
};
