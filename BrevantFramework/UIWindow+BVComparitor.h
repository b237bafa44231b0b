#pragma once

#include "UIWindow.h"

// The order windows are drawn in for a screenshot.
namespace BVComparitor {

// 1 when the receiver's level is higher than `other`'s, -1 when lower, 0 when
// equal.
NSInteger bvSortingSelectorByLevel(UIWindow* self, UIWindow* other);

}
