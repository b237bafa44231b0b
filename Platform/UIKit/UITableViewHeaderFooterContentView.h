#pragma once

#include "UIView.h"

// The view inside a section header or footer that holds its label.
class UITableViewHeaderFooterContentView : public UIView {
    OBJC_CLASS_NAMED(UITableViewHeaderFooterContentView, "_UITableViewHeaderFooterContentView", UIView)
public:
    explicit UITableViewHeaderFooterContentView(CGRect frame = CGRectZero);
};
