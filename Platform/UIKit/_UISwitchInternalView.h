#pragma once

#include "UIView.h"

// The switch's inner view on systems before 7.0 (private key "_control");
// touches on it reach the switch through the responder chain.
class _UISwitchInternalView : public UIView {
    OBJC_CLASS(_UISwitchInternalView, UIView)
public:
    using UIView::UIView;
};
