#pragma once

#include "UIView.h"

// The view inside a table cell that holds its labels and image, and the
// app's own subviews; it leaves room for the accessory and editing controls.
class UITableViewCellContentView : public UIView {
    OBJC_CLASS(UITableViewCellContentView, UIView)
public:
    explicit UITableViewCellContentView(CGRect frame = CGRectZero);
};
