#pragma once

#include "UIControl.h"

// The "Delete" button inside the delete confirmation; its tap deletes the
// row through the table's data source.
class UITableViewCellDeleteConfirmationButton : public UIControl {
    OBJC_CLASS_NAMED(UITableViewCellDeleteConfirmationButton, "_UITableViewCellDeleteConfirmationControl", UIControl)
public:
    explicit UITableViewCellDeleteConfirmationButton(CGRect frame = CGRectZero);

    const std::string& title() const { return m_title; }

    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    std::string m_title { "Delete" };
};
