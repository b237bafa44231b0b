#include "BVMethodHook.h"

#include "ClassBuilder.h"
#include "NSError.h"
#include "NSLog.h"

#include <cctype>
#include <mutex>
#include <set>
#include <vector>

namespace {

// The originals running at the moment, innermost last.
struct RunningFrame {
    NSObject* self;
    SEL selector;
    const void* subject;
    Class* cls;
};
thread_local std::vector<RunningFrame> t_running;

// (class, selector) pairs whose own entry is a hook.
std::mutex s_hookedMutex;
std::set<std::pair<const Class*, SEL>> s_hooked;

Class* nearestHookedClass(Class* start, SEL selector)
{
    std::lock_guard lock(s_hookedMutex);
    for (Class* cls = start; cls; cls = cls->superclass()) {
        if (s_hooked.contains({ cls, selector }))
            return cls;
    }
    return nullptr;
}

void markerImpl(NSObject*, SEL, NSObject*)
{
}

}

namespace BVMethodHook {

namespace detail {

Target enter(NSObject* self, SEL selector, const void* subject)
{
    for (auto frame = t_running.rbegin(); frame != t_running.rend(); ++frame) {
        if (frame->self == self && frame->selector == selector && frame->subject == subject) {
            if (Class* above = nearestHookedClass(frame->cls->superclass(), selector))
                return { above, true };
            break;
        }
    }
    return { self ? nearestHookedClass(self->isa(), selector) : nullptr, false };
}

RunningOriginal::RunningOriginal(NSObject* self, SEL selector, const void* subject, Class* cls)
{
    t_running.push_back({ self, selector, subject, cls });
}

RunningOriginal::~RunningOriginal()
{
    t_running.pop_back();
}

}

SEL keepingSelector(SEL selector)
{
    std::string name = sel_getName(selector);
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return sel_registerName("bv" + name);
}

bool install(Class* cls, const Method& method, Ref<NSError>* error)
{
    if (!cls || !method.selector || !method.hook.imp) {
        if (error)
            *error = NSError::errorWithDescription("BVMethodHookErrorDomain", -1, "a hook needs a class, a selector and an implementation");
        return false;
    }
    const objc::Method* resolved = class_getInstanceMethod(cls, method.selector);
    if (resolved && resolved->impl.imp == method.hook.imp)
        return true;
    SEL keeping = keepingSelector(method.selector);
    if (!class_addMethod(cls, keeping, method.hook, *method.hook.types)) {
        if (error)
            *error = NSError::errorWithDescription("BVMethodHookErrorDomain", -1,
                objc::format("could not add %s to class %@", sel_getName(keeping), cls->name()));
        return false;
    }
    if (!objc::exchangeInstanceMethods(cls, method.selector, keeping, error))
        return false;
    std::lock_guard lock(s_hookedMutex);
    s_hooked.insert({ cls, method.selector });
    return true;
}

void installOnDelegateClass(Class* cls, const char* marker, std::span<const DelegateMethod> methods)
{
    if (!cls)
        return;
    class_addMethod(cls, sel_registerName(marker), objc::imp(&markerImpl), "v@:@");
    for (const DelegateMethod& entry : methods) {
        SEL selector = entry.method.selector;
        if (!cls->instancesRespondToSelector(selector)) {
            NSLog("%@", entry.missingLine);
            class_addMethod(cls, selector, entry.method.fallback, *entry.method.fallback.types);
        }
        Ref<NSError> error;
        if (!install(cls, entry.method, &error))
            NSLog("Error swizzling -%@ '%@'", std::string(sel_getName(selector)), error);
    }
}

}
