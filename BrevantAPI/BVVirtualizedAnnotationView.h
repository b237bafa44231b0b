#pragma once

#include "CGGeometry.h"
#include "Runtime.h"

class NSIndexPath;

// A view whose cells exist only while on screen: the overlay asks it where a
// row or item lies instead of asking the cell.
struct BVVirtualizedAnnotationView {
    OBJC_PROTOCOL(BVVirtualizedAnnotationView)
    virtual ~BVVirtualizedAnnotationView() = default;
    virtual CGRect annotationRectForIndexPath(NSIndexPath* indexPath) = 0;
};
