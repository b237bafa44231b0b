#pragma once

#include "BVControl.h"

class BVPageControl : public BVControl {
    OBJC_CLASS(BVPageControl, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIPageControl"; }

    NSInteger currentPage();
    NSInteger numberOfPages();
    bool hidesForSinglePage();

    Ref<BVQueryFilter> qCurrentPage();
    Ref<BVQueryFilter> qNumberOfPages();

    static void describe(objc::ClassBuilder<BVPageControl>& builder);
};
