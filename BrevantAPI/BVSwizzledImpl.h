#pragma once

#include "NSObject.h"
#include "Runtime.h"

#include <span>

// The empty implementation of the marker selectors that flag a delegate
// class as hooked ("v@:@"); shared by the recording and web-view hooks.
void bvSwizzledImpl(NSObject* self, SEL _cmd, NSObject* object);

// One delegate method a web-view hook takes over: the no-op added when the
// class lacks the method, and the hook (on NSObject) it is exchanged with.
struct BVHookedDelegateMethod {
    const char* selector;
    const char* hook;
    objc::TypedImp noOp;
    const char* types;
};

// Adds the marker to `cls`; then for each method in order logs
// "<missingPrefix> -<selector> method" and adds the no-op when the class
// lacks it, and exchanges it with its hook, logging a failure as
// "Error swizzling -<selector> '<error>'".
void bvHookDelegateClass(Class* cls, const char* marker, std::span<const BVHookedDelegateMethod> methods, const char* missingPrefix);
