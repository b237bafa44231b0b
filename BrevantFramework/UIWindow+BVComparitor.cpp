/*
 * Three-way comparison of window levels: level 0 against level 1 gives -1.
 */
#include "UIWindow+BVComparitor.h"

namespace BVComparitor {

NSInteger bvSortingSelectorByLevel(UIWindow* self, UIWindow* other)
{
    if (self->windowLevel() > other->windowLevel())
        return 1;
    if (self->windowLevel() < other->windowLevel())
        return -1;
    return 0;
}

}
