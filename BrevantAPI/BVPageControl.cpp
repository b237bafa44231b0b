#include "BVPageControl.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "UIPageControl.h"

OBJC_IMPLEMENT_CLASS(BVPageControl)

BVPageControl* BVView::asPageControl()
{
    return objc_cast<BVPageControl>(this);
}

bool BVPageControl::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIPageControl::staticClass());
}

NSInteger BVPageControl::currentPage()
{
    return integerForProperty("currentPage");
}

NSInteger BVPageControl::numberOfPages()
{
    return integerForProperty("numberOfPages");
}

bool BVPageControl::hidesForSinglePage()
{
    return boolForProperty("hidesForSinglePage");
}

Ref<BVQueryFilter> BVPageControl::qCurrentPage()
{
    return BVQueryFilter::queryFilterForQuery(this, "currentPage");
}

Ref<BVQueryFilter> BVPageControl::qNumberOfPages()
{
    return BVQueryFilter::queryFilterForQuery(this, "numberOfPages");
}

void BVPageControl::describe(objc::ClassBuilder<BVPageControl>& builder)
{
    builder.classMethod<&BVPageControl::canWrapViewType>("canWrapViewType:");
}
