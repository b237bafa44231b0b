#pragma once

#include "CGContext.h"
#include "UIApplication.h"
#include "UIImage.h"

// A picture of the app: every shown window, lowest level first, upright for
// the interface orientation. Main thread only.
//
// Window bounds model: a window's bounds stay portrait-shaped whatever the
// interface orientation (as on iOS 7, and as the platform's windows do), so
// a landscape canvas is the key window's bounds with width and height
// swapped, and content drawn in portrait coordinates is turned onto it.
namespace Imaging {

// Null when the application has no key window. Windows of equal level keep
// the application's order (the one shown later is drawn over).
Ref<UIImage> appScreenshotAtOrientation(UIInterfaceOrientation orientation);

}

// Turns `context` so that portrait content lands upright on a canvas of
// `width` × `height` for `orientation`; an unknown orientation is logged and
// leaves the context as it is.
void FixContextForOrientation(CGContext* context, UIInterfaceOrientation orientation, CGFloat width, CGFloat height);
