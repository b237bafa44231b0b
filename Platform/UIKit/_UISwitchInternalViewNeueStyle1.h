#pragma once

#include "UIView.h"

// The switch's inner view on 7.x to 9.x (private key "_control"); its
// track view takes the touches and hands them up to the switch.
class _UISwitchInternalViewNeueStyle1 : public UIView {
    OBJC_CLASS(_UISwitchInternalViewNeueStyle1, UIView)
public:
    using UIView::UIView;
};
