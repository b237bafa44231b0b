#pragma once

#include "BVView.h"

class BVScrollView : public BVView {
    OBJC_CLASS(BVScrollView, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);

    bool scrollEnabled();
    Ref<BVQueryFilter> qScrollEnabled();
    // A scroll view is never scrolled into view.
    bool bvScrollIntoView() override { return false; }

    static void describe(objc::ClassBuilder<BVScrollView>& builder);
};
