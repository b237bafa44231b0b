#pragma once

#include "BVTranslator.h"

// Takes nothing: controls without a translator of their own fall through
// to the fallback.
class UIControlTranslator : public BVTranslator {
    OBJC_CLASS(UIControlTranslator, BVTranslator)
public:
    UIControlTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UIControlTranslator>& builder);
};
