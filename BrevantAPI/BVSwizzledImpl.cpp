/*
 * Prepares a delegate class for hooking: it adds the marker method, makes sure each listed method
 * exists, then exchanges it with its hook. Run it once per class, as a second pass would exchange
 * the methods again.
 */
#include "BVSwizzledImpl.h"

#include "ClassBuilder.h"
#include "NSError.h"
#include "NSLog.h"

void bvSwizzledImpl(NSObject*, SEL, NSObject*)
{
}

void bvHookDelegateClass(Class* cls, const char* marker, std::span<const BVHookedDelegateMethod> methods, const char* missingPrefix)
{
    class_addMethod(cls, sel_registerName(marker), objc::imp(&bvSwizzledImpl), "v@:@");
    for (const BVHookedDelegateMethod& method : methods) {
        SEL sel = sel_registerName(method.selector);
        // Inherited methods count as present, so the no-op is added only when no class in the
        // chain answers the selector.
        if (!cls->instancesRespondToSelector(sel)) {
            NSLog("%@ -%@ method", std::string(missingPrefix), std::string(method.selector));
            class_addMethod(cls, sel, method.noOp, method.types);
        }
        Ref<NSError> error;
        if (!objc::exchangeInstanceMethods(cls, sel, sel_registerName(method.hook), &error))
            NSLog("Error swizzling -%@ '%@'", std::string(method.selector), error);
    }
}
