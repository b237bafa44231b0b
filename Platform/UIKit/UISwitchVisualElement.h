#pragma once

#include "UIView.h"

// The switch's inner view from 10.0 on (private key "_visualElement"); its
// track view takes the touches and hands them up to the switch.
class UISwitchVisualElement : public UIView {
    OBJC_CLASS(UISwitchVisualElement, UIView)
public:
    using UIView::UIView;
};
