#pragma once

#include "BVView.h"

// The wrapper of any UIControl without a family of its own.
class BVControl : public BVView {
    OBJC_CLASS(BVControl, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIControl"; }

    Ref<BVQueryFilter> qIsEnabled();
    Ref<BVQueryFilter> qIsSelected();
    Ref<BVQueryFilter> qIsHighlighted();

    static void describe(objc::ClassBuilder<BVControl>& builder);
};
