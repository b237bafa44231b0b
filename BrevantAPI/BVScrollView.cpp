/*
 * Wraps UIScrollView and its subclasses, reading the live view inside a main-thread block and
 * offering its scrolling flag as a query clause.
 */
#include "BVScrollView.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "UIScrollView.h"

OBJC_IMPLEMENT_CLASS(BVScrollView)

BVScrollView* BVView::asScrollView()
{
    return objc_cast<BVScrollView>(this);
}

bool BVScrollView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIScrollView::staticClass());
}

bool BVScrollView::scrollEnabled()
{
    // Stays false if the block does not run, so false need not mean that a scroll view was found
    // with scrolling off.
    bool enabled = false;
    onMainWith<UIScrollView>([&](UIScrollView* scrollView) { enabled = scrollView->isScrollEnabled(); });
    return enabled;
}

Ref<BVQueryFilter> BVScrollView::qScrollEnabled()
{
    // The filter keeps a plain pointer to this wrapper, which must therefore stay alive until the
    // clause is completed.
    return BVQueryFilter::queryFilterForQuery(this, "scrollEnabled");
}

void BVScrollView::describe(objc::ClassBuilder<BVScrollView>& builder)
{
    builder.classMethod<&BVScrollView::canWrapViewType>("canWrapViewType:");
}
