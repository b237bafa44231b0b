/*
 * Draws the app's visible windows into one image. The canvas is sized for the orientation, the
 * windows are sorted by level, and each is rendered into the same context, turned by
 * FixContextForOrientation when it has no transform of its own.
 */
#include "UIApplication+Imaging.h"

#include "NSLog.h"
#include "UIGraphics.h"
#include "UIScreen.h"
#include "UIWindow+BVComparitor.h"
#include "UIWindow.h"

#include <algorithm>
#include <numbers>

namespace Imaging {

Ref<UIImage> appScreenshotAtOrientation(UIInterfaceOrientation orientation)
{
    UIApplication* application = UIApplication::sharedApplication();
    UIWindow* keyWindow = application->keyWindow();
    // Leaves before the image context is begun, so no begin is left without its end.
    if (!keyWindow)
        return nullptr;

    // Portrait-shaped bounds in every orientation (see the header), so
    // landscape swaps them for the canvas.
    CGSize bounds = keyWindow->bounds().size;
    bool portrait = orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
    // Bounds of 320 × 568 give a 568 × 320 canvas in landscape.
    CGSize canvas = portrait ? bounds : CGSizeMake(bounds.height, bounds.width);

    UIGraphicsBeginImageContextWithOptions(canvas, false, UIScreen::mainScreen()->scale());
    CGContext* context = UIGraphicsGetCurrentContext();

    std::vector<Ref<UIWindow>> windows = application->windowList();
    // Later drawing covers earlier drawing, so the lowest level goes first; a plain sort could
    // swap windows of equal level.
    std::stable_sort(windows.begin(), windows.end(),
        [](const Ref<UIWindow>& a, const Ref<UIWindow>& b) { return BVComparitor::bvSortingSelectorByLevel(a.get(), b.get()) < 0; });
    for (const Ref<UIWindow>& window : windows) {
        if (window->isHidden())
            continue;
        NSLog("Rendering window %@", window.get());
        // Without the save and restore, turns would add up: a second landscape window would be
        // drawn turned by 180 degrees.
        CGContextSaveGState(context);
        if (CGAffineTransformIsIdentity(window->transform()))
            FixContextForOrientation(context, orientation, canvas.width, canvas.height);
        window->layer()->renderInContext(context);
        CGContextRestoreGState(context);
    }

    // The image has to be taken while the context is still current.
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

}

void FixContextForOrientation(CGContext* context, UIInterfaceOrientation orientation, CGFloat width, CGFloat height)
{
    constexpr double pi = std::numbers::pi;
    switch (orientation) {
    case UIInterfaceOrientationPortrait:
        break;
    case UIInterfaceOrientationPortraitUpsideDown:
        CGContextTranslateCTM(context, width, height);
        CGContextRotateCTM(context, pi);
        break;
    case UIInterfaceOrientationLandscapeRight:
        // A point is rotated first and then moved, so (x, y) lands at (y, height - x). On a 568 ×
        // 320 canvas, portrait (0, 0) goes to (0, 320) and (320, 568) to (568, 0).
        CGContextTranslateCTM(context, 0, height);
        CGContextRotateCTM(context, -pi / 2);
        break;
    case UIInterfaceOrientationLandscapeLeft:
        // Here (x, y) lands at (width - y, x), so portrait (0, 0) goes to (568, 0).
        CGContextTranslateCTM(context, width, 0);
        CGContextRotateCTM(context, pi / 2);
        break;
    default:
        NSLog("FixContextForOrientation - Unknown orientation.");
        break;
    }
}
