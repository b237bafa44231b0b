/*
 * Mirrors the value of each stepper in the label that matches its tag, on systems new enough to
 * have the control. Loading the view checks the system version first, then runs the tagged
 * controls through the same handler that answers "valueChanged:", so first display and later taps
 * share one format.
 */
#include "StepperViewController.h"

#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UIAlertView.h"
#include "UIStepper.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(StepperViewController)
VITRELLO_SCREEN(StepperViewController);

StepperViewController::StepperViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    setEdgesForExtendedLayout(0);
}

StepperViewController::~StepperViewController() = default;

bool StepperViewController::doesCurrentDeviceOSSupportController()
{
    return deviceSystemVersionIsAtLeast(minimumSystemVersion);
}

void StepperViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIStepper");
    // The root menu asks the same question before pushing this screen; the check here covers a
    // view loaded by another route. After the alert the labels keep the text from the layout.
    if (!doesCurrentDeviceOSSupportController()) {
        auto alert = make<UIAlertView>("Unsupported iOS Version", "Your device's current version of iOS does not support UIStepper.", nullptr, "OK", std::vector<std::string> {});
        alert->show();
        return;
    }
    vitrelloForEachTaggedControl(view(), [this](UIView* stepper) { valueChanged(stepper); });
}

void StepperViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_valueLabel1 = m_valueLabel2 = m_valueLabel3 = m_valueLabel4 = nullptr;
}

void StepperViewController::valueChanged(NSObject* sender)
{
    auto* stepper = objc_cast<UIStepper>(sender);
    if (!stepper)
        return;
    // One decimal is kept, so a value of 2 reads "Value: 2.0".
    if (UILabel* label = vitrelloLabelForTag({ m_valueLabel1.get(), m_valueLabel2.get(), m_valueLabel3.get(), m_valueLabel4.get() }, stepper->tag()))
        label->setText(objc::format("Value: %.1lf", stepper->value()));
}

void StepperViewController::describe(objc::ClassBuilder<StepperViewController>& b)
{
    // Adopts the runtime protocol by name, apart from the C++ base class; the root menu's
    // dynamic_cast depends on the base.
    b.adoptsProtocol(SupportedOS::protocolName());
    b.method<&StepperViewController::valueChanged>("valueChanged:");
    b.ivar<&StepperViewController::m_valueLabel1>("valueLabel1");
    b.ivar<&StepperViewController::m_valueLabel2>("valueLabel2");
    b.ivar<&StepperViewController::m_valueLabel3>("valueLabel3");
    b.ivar<&StepperViewController::m_valueLabel4>("valueLabel4");
}
