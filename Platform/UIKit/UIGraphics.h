#pragma once

#include "CGGeometry.h"
#include "Ref.h"

#include <functional>

class CGContext;
class UIImage;

// The current drawing context of this thread: a stack that views push while
// they draw and image contexts push while they are open.
void UIGraphicsPushContext(CGContext* context);
void UIGraphicsPopContext();
CGContext* UIGraphicsGetCurrentContext();

// An image context of `size` points at `scale` pixels per point (0: the main
// screen's scale); transparent unless `opaque`. An empty or oversized size
// opens a context that draws nothing and makes no image.
void UIGraphicsBeginImageContext(CGSize size);
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Null unless the current context is an image context.
Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Closes the current context if it is an image context.
void UIGraphicsEndImageContext();

// What scale 0 means; the screen installs its own, the default answers 2.
void UIGraphicsSetMainScreenScaleProvider(std::function<CGFloat()> provider);
CGFloat UIGraphicsMainScreenScale();

// Fill and frame with the current context's colours.
void UIRectFill(CGRect rect);
void UIRectFrame(CGRect rect);
void UIRectClip(CGRect rect);
