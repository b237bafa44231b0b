#pragma once

#include "UIPickerTable.h"
#include "UIView.h"

#include <vector>

class UIPickerTableView;

// Rows of text on one wheel per component. The data source answers
// `numberOfComponentsInPickerView:` and `pickerView:numberOfRowsInComponent:`;
// the delegate `pickerView:titleForRow:forComponent:` and, when a wheel
// that a finger turned comes to rest, `pickerView:didSelectRow:inComponent:`;
// optionally `pickerView:widthForComponent:` and
// `pickerView:rowHeightForComponent:`. All are sent through the runtime.
// The wheels are "UIPickerTableView"s.
class UIPickerView : public UIView, public UIPickerTableSource {
    OBJC_CLASS(UIPickerView, UIView)
public:
    explicit UIPickerView(CGRect frame = CGRectZero);

    NSObject* dataSource() const { return m_dataSource.lock().get(); }
    // Both sent through the runtime; neither is retained; both reload.
    void setDataSource(NSObject* dataSource);
    void setDataSourceImpl(NSObject* dataSource);
    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);
    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool shows);

    NSInteger numberOfComponents() const { return static_cast<NSInteger>(m_wheels.size()); }
    // 0 for a component out of range.
    NSInteger numberOfRowsInComponent(NSInteger component) const;
    CGSize rowSizeForComponent(NSInteger component) const;
    // −1 for a component out of range or without rows.
    NSInteger selectedRowInComponent(NSInteger component) const;
    // Clamped to the component's rows; tells nobody. Out-of-range components are ignored.
    void selectRow(NSInteger row, NSInteger component, bool animated);
    void reloadAllComponents();
    void reloadComponent(NSInteger component);
    // The wheel of a component, or null.
    UIPickerTableView* wheel(NSInteger component) const;

    NSInteger numberOfRowsInWheel(UIPickerTable* wheel) override;
    void configureCell(UIPickerTable* wheel, UIPickerTableViewCell* cell, NSInteger row) override;
    void wheelDidSettle(UIPickerTable* wheel, NSInteger row) override;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    static constexpr CGSize defaultSize { 320, 216 };
    static void describe(objc::ClassBuilder<UIPickerView>& builder);

private:
    NSInteger componentOf(UIPickerTable* wheel) const;
    NSInteger askComponents() const;

    std::vector<Ref<UIPickerTableView>> m_wheels;
    WeakPtr<NSObject> m_dataSource;
    WeakPtr<NSObject> m_delegate;
    bool m_showsSelectionIndicator { false };
};
