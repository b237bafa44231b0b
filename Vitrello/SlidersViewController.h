#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// "UISlider": four sliders tagged 1 to 4, each showing its value in its label.
class SlidersViewController : public UIViewController {
    OBJC_CLASS(SlidersViewController, UIViewController)
public:
    explicit SlidersViewController(std::string nibName = {});
    ~SlidersViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void sliderValueChanged(NSObject* sender);

    static void describe(objc::ClassBuilder<SlidersViewController>& builder);

private:
    Ref<UILabel> m_lblSlider1, m_lblSlider2, m_lblSlider3, m_lblSlider4;
};
