/*
 * Reports first-responder changes of views to the recording service. The load hook installs both
 * hooks on UIResponder, and each calls a small wrapper that passes the direction to
 * reportFocusChange.
 */
#include "UIResponder+BVExtend.h"

#include "BVEvent.h"
#include "BVMethodHook.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "UIView.h"

namespace {

// Reports the change when recording is on and the responder is a view whose
// first-responder state would change.
void reportFocusChange(NSObject* self, bool becoming)
{
    Brevant* hub = Brevant::existingBrevant();
    BVTranslation* translation = hub ? hub->translationService() : nullptr;
    auto* view = objc_cast<UIView>(self);
    // Asking a view that is already first responder to become it, or one that is not to resign,
    // changes nothing and is not reported.
    if (!view || !translation || !translation->isTranslating() || view->isFirstResponder() == becoming)
        return;
    auto event = make<BVEvent>(view, BVEventTypeResponder, becoming ? BVEventSubtypeBecomeFirstResponder : BVEventSubtypeResignFirstResponder);
    translation->reportCustomEvent(event.get());
}

// Fixes the direction, since the hook passes only the receiver.
void reportBecoming(NSObject* self)
{
    reportFocusChange(self, true);
}

void reportResigning(NSObject* self)
{
    reportFocusChange(self, false);
}

}

OBJC_LOAD_HOOK(installFirstResponderHooks)
{
    using BVMethodHook::Hook;
    using BVMethodHook::Named;
    Class* responder = UIResponder::staticClass();
    BVMethodHook::install<Hook<Named<"becomeFirstResponder">, bool(), &reportBecoming>>(responder, nullptr);
    BVMethodHook::install<Hook<Named<"resignFirstResponder">, bool(), &reportResigning>>(responder, nullptr);
}
