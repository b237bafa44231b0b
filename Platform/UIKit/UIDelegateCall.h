#pragma once

#include "MessageSend.h"
#include "Ref.h"

// Optional delegate methods are sent through the runtime only when the
// delegate answers them, so that exchanged methods are honoured.

template<typename... A>
void UITellDelegate(NSObject* delegate, SEL selector, A&&... args)
{
    Ref<NSObject> held(delegate);
    if (held && held->respondsToSelector(selector))
        msgSend(held.get(), selector, std::forward<A>(args)...);
}

// The delegate's answer, or `fallback` when there is none to ask.
template<typename... A>
bool UIAskDelegate(NSObject* delegate, SEL selector, bool fallback, A&&... args)
{
    Ref<NSObject> held(delegate);
    if (!held || !held->respondsToSelector(selector))
        return fallback;
    return msgSend<bool>(held.get(), selector, std::forward<A>(args)...);
}
