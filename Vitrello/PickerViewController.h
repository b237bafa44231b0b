#pragma once

#include "UILabel.h"
#include "UIViewController.h"

#include <string>
#include <vector>

// "UIPickerView": two components of words; each label shows its
// component's chosen word.
class PickerViewController : public UIViewController {
    OBJC_CLASS(PickerViewController, UIViewController)
public:
    explicit PickerViewController(std::string nibName = {});
    ~PickerViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    NSInteger numberOfComponents(NSObject* pickerView);
    NSInteger numberOfRows(NSObject* pickerView, NSInteger component);
    Ref<NSString> titleForRow(NSObject* pickerView, NSInteger row, NSInteger component);
    void didSelectRow(NSObject* pickerView, NSInteger row, NSInteger component);

    static void describe(objc::ClassBuilder<PickerViewController>& builder);

private:
    const std::string* word(NSInteger row, NSInteger component) const;

    std::vector<std::vector<std::string>> m_pickerItems;
    Ref<UILabel> m_lblCmp1, m_lblCmp2;
};
