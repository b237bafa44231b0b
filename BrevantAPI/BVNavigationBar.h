#pragma once

#include "BVView.h"

// The back button is the private "_backButtonView" of the bar's back item.
class BVNavigationBar : public BVView {
    OBJC_CLASS(BVNavigationBar, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UINavigationBar"; }

    // Whether a finger is down on the back button; NO without one.
    bool backItemPressed();
    // The centre of the back button's frame in the bar; (0, 0) without one.
    CGPoint backItemCenter();
    NSInteger barStyle();
    bool translucent();
    Ref<NSObject> tintColor();

    // Taps the back button: the centre-left tap of the bar is how a press
    // of the back button is recorded.
    BVGestureResult tapCenterLeft() override;

    static void describe(objc::ClassBuilder<BVNavigationBar>& builder);

private:
    // Main thread.
    static UIView* backButtonView(UIView* bar);
};
