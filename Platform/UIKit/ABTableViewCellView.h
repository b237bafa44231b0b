#pragma once

#include "UIView.h"

// A plain view under the name that fast-drawing table cells give their one
// drawing view; the recorder recognises it inside cells.
class ABTableViewCellView : public UIView {
    OBJC_CLASS(ABTableViewCellView, UIView)
public:
    using UIView::UIView;
};
