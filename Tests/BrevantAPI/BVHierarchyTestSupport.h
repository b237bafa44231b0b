#pragma once

#include "../Platform/UIKit/UIKitTestSupport.h"

#include "UIView.h"

// Views for the agent's hierarchy and gesture tests, over the UIKit tests'
// fixture: a visible 320 x 568 key window, a virtual clock and a watchdog.
namespace bv_test {

inline Ref<UIView> addView(UIView* parent, CGRect frame)
{
    auto view = make<UIView>(frame);
    parent->addSubview(view.get());
    return view;
}

}
