#pragma once

#include "MessageSend.h"

#include <optional>

// Optional delegate and data-source methods: sent through the runtime only
// when the receiver answers the selector, so exchanged and added methods
// take effect and an absent method keeps the platform's default.
template<typename R, typename... A>
std::optional<R> askIfAnswered(NSObject* receiver, SEL sel, A&&... args)
{
    if (!receiver || !receiver->respondsToSelector(sel))
        return std::nullopt;
    return msgSend<R>(receiver, sel, std::forward<A>(args)...);
}

template<typename... A>
bool tellIfAnswered(NSObject* receiver, SEL sel, A&&... args)
{
    if (!receiver || !receiver->respondsToSelector(sel))
        return false;
    msgSend(receiver, sel, std::forward<A>(args)...);
    return true;
}
