#pragma once

#include "UIView.h"

namespace BVExtend {

// The part of a scroll view's content on screen, in content coordinates: the
// content offset with the bounds' size, scaled by 1 / zoomScale only when the
// content is zoomed in beyond 1. The scroll view's "contentOffset", "bounds"
// and "zoomScale" are read by key, so any view that has them will do; a view
// without them answers CGRectZero.
CGRect bvVisibleRect(UIView* scrollView);

}
