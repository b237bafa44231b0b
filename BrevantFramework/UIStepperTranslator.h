#pragma once

#include "BVRangeValueTranslator.h"
#include "UIStepper.h"

// Records the value a stepper has after a tap on one of its halves.
class UIStepperTranslator : public BVRangeValueTranslator<UIStepper> {
    OBJC_CLASS(UIStepperTranslator, BVTranslator)
public:
    UIStepperTranslator();

    void subscribeStepper(UIStepper* stepper, BVEvent* event) { subscribeControl(stepper, event); }
    void unsubscribeStepper(UIStepper*) { unsubscribeControl(); }
    void bvStepperTouchUp(NSObject* sender) { recordValueOfSender(sender); }

    static void describe(objc::ClassBuilder<UIStepperTranslator>& builder);
};
