#pragma once

#include "UIControl.h"

// The round control at the left of an editing cell: a red minus that brings
// up the delete confirmation, or a green plus that asks to insert.
class UITableViewCellEditControl : public UIControl {
    OBJC_CLASS(UITableViewCellEditControl, UIControl)
public:
    explicit UITableViewCellEditControl(CGRect frame = CGRectZero);

    bool isInsert() const { return m_insert; }
    void setInsert(bool insert);

    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

private:
    bool m_insert { false };
};
