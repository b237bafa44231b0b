#pragma once

#include "BVControlSubscription.h"
#include "BVTranslator.h"

class UIStepper;

// Records the value a stepper has after a tap on one of its halves.
class UIStepperTranslator : public BVTranslator {
    OBJC_CLASS(UIStepperTranslator, BVTranslator)
public:
    UIStepperTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void subscribeStepper(UIStepper* stepper, BVEvent* event);
    void unsubscribeStepper(UIStepper* stepper);
    void bvStepperTouchUp(NSObject* sender);

    BVEvent* event() const { return m_subscription.event(); }
    UIControl* subscribedStepper() const { return m_subscription.control(); }

    static void describe(objc::ClassBuilder<UIStepperTranslator>& builder);

private:
    BVControlSubscription m_subscription;
};
