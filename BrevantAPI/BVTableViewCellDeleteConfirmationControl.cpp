/*
 * Taps the delete confirmation of a table cell, which UIKit builds from an outer control and an
 * inner one. The wrapper accepts either class; tap first finds out which one it holds, then uses
 * the inherited tap for an inner control or taps the inner child of an outer one.
 */
#include "BVTableViewCellDeleteConfirmationControl.h"

#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSThread.h"
#include "UIDevice.h"
#include "UIView+TactoAdditions.h"

OBJC_IMPLEMENT_CLASS(BVTableViewCellDeleteConfirmationControl)

namespace {

constexpr const char* kOuterClassName = "UITableViewCellDeleteConfirmationControl";
constexpr const char* kInnerClassName = "_UITableViewCellDeleteConfirmationControl";

}

BVTableViewCellDeleteConfirmationControl* BVView::asTableViewCellDeleteConfirmationControl()
{
    return objc_cast<BVTableViewCellDeleteConfirmationControl>(this);
}

bool BVTableViewCellDeleteConfirmationControl::canWrapViewType(Class*, Class* viewType)
{
    if (!viewType)
        return false;
    // Both classes are private and so are found by name; one that the running system lacks gives
    // null and is passed over.
    for (const char* name : { kOuterClassName, kInnerClassName }) {
        Class* cls = NSClassFromString(name);
        if (cls && viewType->isSubclassOfClass(cls))
            return true;
    }
    return false;
}

UIDevice* BVTableViewCellDeleteConfirmationControl::currentDevice()
{
    return UIDevice::currentDevice();
}

BVGestureResult BVTableViewCellDeleteConfirmationControl::tap()
{
    Class* inner = NSClassFromString(kInnerClassName);
    Ref<UIView> wrapped = view();
    bool isInner = false;
    // The view's class is tested on the main thread; a missing view or an unknown inner class
    // leaves isInner false.
    dispatch_main_thread([&] { isInner = wrapped && inner && wrapped->isKindOfClass(inner); });
    Ref<UIView> target;
    BVGestureResult result;
    if (isInner) {
        result = BVView::tap();
    } else {
        onMainWithView([&](UIView* outer) {
            Ref<NSArray> children = outer->subviews();
            for (const auto& child : *children) {
                // The first child of the inner class wins, and the search covers direct subviews
                // only.
                if (inner && child->isKindOfClass(inner)) {
                    target = objc_cast<UIView>(child);
                    break;
                }
            }
        });
    }
    // A refused inherited tap returns its own refusal at once, without the wait below.
    if (result.wasRefused())
        return result;
    std::string refusal;
    dispatch_main_thread([&] {
        // After the inherited tap target is still null, so this only waits. With a target the wait
        // follows a tap that succeeded, and a refused one skips it. The sleep holds the main
        // thread.
        if (!target || TactoAdditions::tap(target.get(), &refusal))
            NSThread::sleepForTimeInterval(kTapWaitSeconds);
    });
    return refusal.empty() ? result : BVGestureResult::refused(refusal);
}

void BVTableViewCellDeleteConfirmationControl::describe(objc::ClassBuilder<BVTableViewCellDeleteConfirmationControl>& builder)
{
    builder.classMethod<&BVTableViewCellDeleteConfirmationControl::canWrapViewType>("canWrapViewType:");
}
