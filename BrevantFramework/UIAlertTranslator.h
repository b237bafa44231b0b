#pragma once

#include "BVTranslator.h"

// Records a tap that ends inside an alert action as a tap on it.
class UIAlertTranslator : public BVTranslator {
    OBJC_CLASS(UIAlertTranslator, BVTranslator)
public:
    UIAlertTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UIAlertTranslator>& builder);
};
