#pragma once

#include "BVTranslator.h"

// Swallows touches on labels, so that nothing replays them.
class UILabelTranslator : public BVTranslator {
    OBJC_CLASS(UILabelTranslator, BVTranslator)
public:
    UILabelTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UILabelTranslator>& builder);
};
