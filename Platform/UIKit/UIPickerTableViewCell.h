#pragma once

#include "UIView.h"

// One row of a picker wheel: its title, or a content view that shows the
// row its own way. Touches go up to the wheel.
class UIPickerTableViewCell : public UIView {
    OBJC_CLASS(UIPickerTableViewCell, UIView)
public:
    explicit UIPickerTableViewCell(CGRect frame = CGRectZero);

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    // The row the cell shows now (cells are reused as the wheel turns).
    NSInteger row() const { return m_row; }
    void setRow(NSInteger row) { m_row = row; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    UIView* contentView() const { return m_contentView.get(); }
    void setContentView(UIView* view);

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UIPickerTableViewCell>& builder);

private:
    std::string m_title;
    Ref<UIView> m_contentView;
    NSInteger m_row { -1 };
    bool m_selected { false };
};
