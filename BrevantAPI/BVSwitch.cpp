/*
 * Reads and flips a UISwitch. setOn compares the live state with the wanted one and calls tap only
 * when they differ; tap looks up the switch's inner view by key and taps that, or falls back to
 * the inherited tap when no known inner view is found.
 */
#include "BVSwitch.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "NSThread.h"
#include "UIDevice+Utility.h"
#include "UIDevice.h"
#include "UISwitch.h"
#include "UIView+TactoAdditions.h"

OBJC_IMPLEMENT_CLASS(BVSwitch)

namespace {

// The classes are looked up by name at run time, and a name the running system lacks yields null
// and is skipped. Null candidates are answered here, so the caller can pass a failed lookup
// straight in.
bool isInnerSwitchView(NSObject* candidate)
{
    if (!candidate)
        return false;
    for (const char* name : { "_UISwitchInternalView", "_UISwitchInternalViewNeueStyle1", "UISwitchVisualElement" }) {
        Class* cls = NSClassFromString(name);
        if (cls && candidate->isKindOfClass(cls))
            return true;
    }
    return false;
}

}

BVSwitch* BVView::asSwitch()
{
    return objc_cast<BVSwitch>(this);
}

bool BVSwitch::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UISwitch::staticClass());
}

bool BVSwitch::on()
{
    return boolForProperty("on");
}

void BVSwitch::setOn(bool wanted)
{
    bool current = false;
    // Read and tap are separate steps, so the state may change in between; the tap toggles
    // whatever state it then meets.
    onMainWith<UISwitch>([&](UISwitch* toggle) { current = toggle->isOn(); });
    if (current != wanted)
        tap();
}

BVGestureResult BVSwitch::tap()
{
    const char* key = systemVersionIsLessThan(UIDevice::currentDevice(), "10.0") ? "_control" : "_visualElement";
    bool tappedInside = false;
    std::string refusal;
    onMainWithView([&](UIView* toggle) {
        Ref<NSObject> inner;
        // A switch of another make may lack the key: it then takes the
        // inherited tap rather than raising inside the main-thread block.
        try {
            inner = toggle->valueForKey(key);
        } catch (const NSException&) {
            return;
        }
        // Checked before the cast to UIView below, which is unchecked and relies on this test.
        if (!isInnerSwitchView(inner.get()))
            return;
        // Set before the tap, so a refused inner tap is reported as a refusal and is not followed
        // by the inherited tap, which could toggle the switch a second time.
        tappedInside = true;
        // The wait follows a tap that was carried out; a refused one returns at once with its
        // reason in refusal.
        if (TactoAdditions::tap(static_cast<UIView*>(inner.get()), &refusal))
            NSThread::sleepForTimeInterval(kTapWaitSeconds);
    });
    if (!tappedInside)
        return BVView::tap();
    return refusal.empty() ? BVGestureResult {} : BVGestureResult::refused(refusal);
}

Ref<BVQueryFilter> BVSwitch::qOn()
{
    return BVQueryFilter::queryFilterForQuery(this, "on");
}

void BVSwitch::describe(objc::ClassBuilder<BVSwitch>& builder)
{
    builder.adopts<BVToggleAutomation>();
    builder.classMethod<&BVSwitch::canWrapViewType>("canWrapViewType:");
}
