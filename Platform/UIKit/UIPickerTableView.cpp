/*
 * Adjusts a picker's list of wheels to a wanted count, adding or removing at the end so the
 * remaining wheels keep their selection where possible.
 */
#include "UIPickerTableView.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIPickerTableView)

void UIPickerTableView::setWheelCount(UIView* picker, std::vector<Ref<UIPickerTableView>>& wheels, size_t count)
{
    Ref<UIView> keep(picker);
    while (wheels.size() > count) {
        wheels.back()->removeFromSuperview();
        wheels.pop_back();
    }
    while (wheels.size() < count) {
        auto wheel = make<UIPickerTableView>();
        wheels.push_back(wheel);
        picker->addSubview(wheel.get());
    }
    // Layout comes first because reloadData centres the row using the wheel's height.
    picker->setNeedsLayout();
    picker->layoutIfNeeded();
    for (auto& wheel : wheels)
        wheel->reloadData();
}
