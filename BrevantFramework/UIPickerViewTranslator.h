#pragma once

#include "BVTranslator.h"
#include "NSArray.h"
#include "UIPickerViewDummyDelegate.h"

class UIPickerView;

// Records the row a picker settles on when that happens within a moment of
// a touch on its wheels; the wheels' own table events end here.
class UIPickerViewTranslator : public BVTranslator {
    OBJC_CLASS(UIPickerViewTranslator, BVTranslator)
public:
    UIPickerViewTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static bool viewMayBePickerViewItemCell(UIView* view);
    void unsubscribePickerView(NSObject* pickerView);

    // Pickers whose next row selection is recorded.
    NSArray* pickerViews() const { return m_pickerViews.get(); }
    UIPickerViewDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    // How long after a touch on a wheel the picker may settle.
    static constexpr double kUnsubscribeDelay = 1.0;

    static void describe(objc::ClassBuilder<UIPickerViewTranslator>& builder);

private:
    bool translateSelection(BVEvent* event, UIPickerView* picker);

    Ref<NSMutableArray> m_pickerViews;
    Ref<UIPickerViewDummyDelegate> m_dummyDelegate;
};
