#pragma once

#include "BVPickerAutomation.h"
#include "BVView.h"

class BVPickerView : public BVView, public BVPickerAutomation {
    OBJC_CLASS(BVPickerView, BVView)
public:
    // The waits on the calling thread after the row is selected and at the
    // end of every selection, taken or not (a negative index excepted).
    static constexpr double kSelectWaitSeconds = 0.3;
    static constexpr double kSettleWaitSeconds = 0.5;

    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIPickerView"; }

    NSInteger numberOfComponents();
    bool showsSelectionIndicator();
    NSInteger numberOfRowsInComponent(NSInteger component);
    CGSize rowSizeForComponent(NSInteger component);
    NSInteger selectedRowInComponent(NSInteger component);

    // Selects the row when the picker has a delegate and its data source
    // (a UIPickerViewDataSource) counts the component and the row; then
    // tells the delegate `pickerView:didSelectRow:inComponent:`.
    bool selectRow(long row, long component) override;

    Ref<BVQueryFilter> qNumberOfComponents();
    Ref<BVQueryFilter> qShowsSelectionIndicator();

    static void describe(objc::ClassBuilder<BVPickerView>& builder);
};
