/*
 * Declares a screen whose view controller is both data source and delegate of its picker. The
 * picker asks it for the number of components, the rows in each and the title of a row, and
 * reports each selection back with the same row and component numbering.
 */
#pragma once

#include "UILabel.h"
#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"
#include "UIViewController.h"

#include <string>
#include <vector>

// "UIPickerView": two components of words; each label shows its
// component's chosen word.
class PickerViewController : public UIViewController, public UIPickerViewDataSource, public UIPickerViewDelegate {
    OBJC_CLASS(PickerViewController, UIViewController)
public:
    // The root menu passes an empty name here when the screen's table entry says it loads no nib.
    explicit PickerViewController(std::string nibName = {});
    ~PickerViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    NSInteger numberOfComponentsInPickerView(UIPickerView* pickerView) override;
    NSInteger pickerViewNumberOfRowsInComponent(UIPickerView* pickerView, NSInteger component) override;
    Ref<NSObject> pickerViewTitleForRow(UIPickerView* pickerView, NSInteger row, NSInteger component) override;
    void pickerViewDidSelectRow(UIPickerView* pickerView, NSInteger row, NSInteger component) override;

    static void describe(objc::ClassBuilder<PickerViewController>& builder);

private:
    const std::string* word(NSInteger row, NSInteger component) const;

    std::vector<std::vector<std::string>> m_pickerItems;
    Ref<UILabel> m_lblCmp1, m_lblCmp2;
};
