#pragma once

#include "UIView.h"

// The grip at the right of an editing cell whose row can move: dragging it
// moves the row, and the table tells its data source where to.
class UITableViewCellReorderControl : public UIView {
    OBJC_CLASS(UITableViewCellReorderControl, UIView)
public:
    explicit UITableViewCellReorderControl(CGRect frame = CGRectZero);

    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;
};
