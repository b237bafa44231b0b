#include "UIResponder+BVExtend.h"

#include "BVEvent.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSError.h"
#include "UIView.h"

#include <tuple>

namespace {

// Reports the change when recording is on and the responder is a view whose
// first-responder state would change.
void reportFocusChange(UIResponder* self, bool becoming)
{
    Brevant* hub = Brevant::existingBrevant();
    BVTranslation* translation = hub ? hub->translationService() : nullptr;
    auto* view = objc_cast<UIView>(self);
    if (!view || !translation || !translation->isTranslating() || view->isFirstResponder() == becoming)
        return;
    auto event = make<BVEvent>(view, BVEventTypeResponder, becoming ? BVEventSubtypeBecomeFirstResponder : BVEventSubtypeResignFirstResponder);
    translation->reportCustomEvent(event.get());
}

bool callOriginal(UIResponder* self, SEL hook, SEL selector)
{
    const objc::Method* original = class_getInstanceMethod(self->isa(), hook);
    return original && objc::callMethod<bool>(*original, self->isa()->name().c_str(), static_cast<NSObject*>(self), selector);
}

bool becomeHook(NSObject* self, SEL)
{
    return BVExtend::bvBecomeFirstResponder(static_cast<UIResponder*>(self));
}

bool resignHook(NSObject* self, SEL)
{
    return BVExtend::bvResignFirstResponder(static_cast<UIResponder*>(self));
}

}

namespace BVExtend {

bool bvBecomeFirstResponder(UIResponder* self)
{
    reportFocusChange(self, true);
    return callOriginal(self, "bvBecomeFirstResponder"_sel, "becomeFirstResponder"_sel);
}

bool bvResignFirstResponder(UIResponder* self)
{
    reportFocusChange(self, false);
    return callOriginal(self, "bvResignFirstResponder"_sel, "resignFirstResponder"_sel);
}

}

OBJC_LOAD_HOOK(installFirstResponderHooks)
{
    Class* responder = UIResponder::staticClass();
    const std::tuple<SEL, SEL, objc::TypedImp> hooks[] = {
        { "becomeFirstResponder"_sel, "bvBecomeFirstResponder"_sel, objc::imp(&becomeHook) },
        { "resignFirstResponder"_sel, "bvResignFirstResponder"_sel, objc::imp(&resignHook) },
    };
    for (const auto& [selector, hook, implementation] : hooks) {
        if (class_addMethod(responder, hook, implementation, *implementation.types))
            objc::exchangeInstanceMethods(responder, selector, hook, nullptr);
    }
}
