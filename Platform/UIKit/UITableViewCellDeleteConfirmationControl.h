#pragma once

#include "UIControl.h"

class UITableViewCellDeleteConfirmationButton;

// The red "Delete" band at the right of a cell asking to delete its row; the
// tap that confirms lands on the private button inside it.
class UITableViewCellDeleteConfirmationControl : public UIControl {
    OBJC_CLASS(UITableViewCellDeleteConfirmationControl, UIControl)
public:
    explicit UITableViewCellDeleteConfirmationControl(CGRect frame = CGRectZero);
    ~UITableViewCellDeleteConfirmationControl() override;

    UITableViewCellDeleteConfirmationButton* button() const { return m_button.get(); }
    void layoutSubviews() override;

private:
    Ref<UITableViewCellDeleteConfirmationButton> m_button;
};
