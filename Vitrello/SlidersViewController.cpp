/*
 * Mirrors the value of each slider in a label, paired by the slider's tag. Slider actions arrive
 * through the "sliderValueChanged:" selector, and loading the view sends its tagged controls
 * through the same handler, so the labels agree with the sliders from the start.
 */
#include "SlidersViewController.h"

#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UISlider.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(SlidersViewController)
VITRELLO_SCREEN(SlidersViewController);

SlidersViewController::SlidersViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    setEdgesForExtendedLayout(0);
}

SlidersViewController::~SlidersViewController() = default;

void SlidersViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UISlider");
    vitrelloForEachTaggedControl(view(), [this](UIView* slider) { sliderValueChanged(slider); });
}

void SlidersViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_lblSlider1 = m_lblSlider2 = m_lblSlider3 = m_lblSlider4 = nullptr;
}

void SlidersViewController::sliderValueChanged(NSObject* sender)
{
    // The sender may be any object, so one that is not a slider is ignored.
    auto* slider = objc_cast<UISlider>(sender);
    if (!slider)
        return;
    // The order of the labels in this list matters, as the tag chooses among them. A value of 0.5
    // is shown as "0.500000".
    if (UILabel* label = vitrelloLabelForTag({ m_lblSlider1.get(), m_lblSlider2.get(), m_lblSlider3.get(), m_lblSlider4.get() }, slider->tag()))
        label->setText(objc::format("%f", static_cast<double>(slider->value())));
}

void SlidersViewController::describe(objc::ClassBuilder<SlidersViewController>& b)
{
    b.method<&SlidersViewController::sliderValueChanged>("sliderValueChanged:");
    b.ivar<&SlidersViewController::m_lblSlider1>("lblSlider1");
    b.ivar<&SlidersViewController::m_lblSlider2>("lblSlider2");
    b.ivar<&SlidersViewController::m_lblSlider3>("lblSlider3");
    b.ivar<&SlidersViewController::m_lblSlider4>("lblSlider4");
}
