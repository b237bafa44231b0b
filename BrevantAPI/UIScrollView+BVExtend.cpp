/*
 * Works out the visible content rectangle from values read by key, answering the zero rectangle
 * when a key is missing or holds another type.
 */
#include "UIScrollView+BVExtend.h"

#include "NSException.h"
#include "NSValue.h"

namespace BVExtend {

CGRect bvVisibleRect(UIView* scrollView)
{
    if (!scrollView)
        return CGRectZero;
    CGPoint offset {};
    CGFloat zoomScale = 1;
    try {
        auto offsetValue = objc_cast<NSValue>(scrollView->valueForKey("contentOffset"));
        auto zoomValue = objc_cast<NSNumber>(scrollView->valueForKey("zoomScale"));
        if (!offsetValue || !zoomValue)
            return CGRectZero;
        offsetValue->getValue(offset);
        zoomScale = zoomValue->doubleValue();
    } catch (const NSException&) {
        return CGRectZero;
    }
    CGRect rect { offset, scrollView->bounds().size };
    // At zoom 2, offset (100, 200) and bounds 320 by 480 give (50, 100) and 160 by 240; at 0.5, s
    // is 2 and nothing is scaled.
    CGFloat s = 1 / zoomScale;
    if (s < 1) {
        rect.origin.x *= s;
        rect.origin.y *= s;
        rect.size.width *= s;
        rect.size.height *= s;
    }
    return rect;
}

}
