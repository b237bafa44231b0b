/*
 * Declares a controller that ties four labels to steppers and can tell its opener beforehand
 * whether the device's system is new enough.
 */
#pragma once

#include "SupportedOS.h"
#include "UILabel.h"
#include "UIViewController.h"

// "UIStepper": four steppers tagged 1 to 4, each showing its value in its
// label. Needs system 5.0.
class StepperViewController : public UIViewController, public SupportedOS {
    OBJC_CLASS(StepperViewController, UIViewController)
public:
    // Kept as text because versions are compared part by part: "4.3" falls short of it, while
    // "10.0" passes.
    static constexpr const char* minimumSystemVersion = "5.0";

    explicit StepperViewController(std::string nibName = {});
    ~StepperViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void valueChanged(NSObject* sender);
    bool doesCurrentDeviceOSSupportController() override;

    static void describe(objc::ClassBuilder<StepperViewController>& builder);

private:
    Ref<UILabel> m_valueLabel1, m_valueLabel2, m_valueLabel3, m_valueLabel4;
};
