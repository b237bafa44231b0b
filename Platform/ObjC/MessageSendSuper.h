#pragma once

#include "MessageSend.h"

// Sends a message to the implementation `superclass` holds (its own entry
// or an inherited one), as a method that overrides a runtime method chains
// to the one it overrides; exchanges made on the superclass are honoured.
template<typename R = void, typename... A>
R msgSendSuper(NSObject* self, Class* superclass, SEL sel, A&&... args)
{
    if (!self || !superclass) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R {};
    }
    const objc::Method* method = superclass->instanceMethod(sel);
    if (!method)
        objc::throwUnrecognizedSelector(superclass->name().c_str(), false, sel);
    return objc::callMethod<R>(*method, superclass->name().c_str(), self, sel, std::forward<A>(args)...);
}
