#pragma once

#include "Class.h"
#include "TypeEncoding.h"

#include <string>
#include <type_traits>
#include <utility>

namespace objc {

[[noreturn]] void throwUnrecognizedSelector(const char* receiver, bool classSide, SEL sel);
[[noreturn]] void throwTypeMismatch(const char* receiver, SEL sel, const std::string& stored, const std::string& called);

template<typename R, typename... A, typename Self, typename Function, typename... H>
R invokeCanonical(Function function, Self self, SEL sel, H&&... holders)
{
    if constexpr (std::is_void_v<R>) {
        function(self, sel, Type<Bare<A>>::canon(holders)...);
    } else {
        static_assert(requires { Type<Bare<R>>::fromCanonRet(std::declval<CanonRetOf<R>>()); }, "results are returned as values or Ref<T>, never as raw pointers");
        return Type<Bare<R>>::fromCanonRet(function(self, sel, Type<Bare<A>>::canon(holders)...));
    }
}

// Calls one method entry as R(self, sel, args...), after checking that the
// entry's encoding is exactly that signature's.
template<typename R, typename Self, typename... A>
R callMethod(const Method& method, const char* receiverName, Self self, SEL sel, A&&... args)
{
    const std::string* expected = signatureEncoding<R, Self, A...>();
    if (method.impl.types != expected)
        throwTypeMismatch(receiverName, sel, *method.impl.types, *expected);
    using Function = CanonRetOf<R> (*)(Self, SEL, CanonOf<A>...);
    auto function = reinterpret_cast<Function>(method.impl.imp);
    return invokeCanonical<R, A...>(function, self, sel, Type<Bare<A>>::hold(std::forward<A>(args))...);
}

}

// Sends a message through the receiver's method table, so exchanged and added
// methods are honoured. A nil receiver answers the zero value; an unknown
// selector or a signature that differs from the stored one throws
// NSInvalidArgumentException and calls nothing. Arguments are never
// converted here: an int sent to an NSInteger (long) parameter is refused
// with a reason that names the expected and the given signature. To convert,
// name the signature: msgSend<void(long)>(receiver, sel, 3) (ProtocolSend.h).
template<typename R = void, typename... A>
R msgSend(NSObject* self, SEL sel, A&&... args)
{
    if (!self) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R {};
    }
    Class* cls = self->isa();
    const objc::Method* method = cls->instanceMethod(sel);
    if (!method)
        objc::throwUnrecognizedSelector(cls->name().c_str(), false, sel);
    return objc::callMethod<R>(*method, cls->name().c_str(), self, sel, std::forward<A>(args)...);
}

template<typename R = void, typename... A>
R msgSend(Class* cls, SEL sel, A&&... args)
{
    if (!cls) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R {};
    }
    const objc::Method* method = cls->classMethod(sel);
    if (!method)
        objc::throwUnrecognizedSelector(cls->name().c_str(), true, sel);
    return objc::callMethod<R>(*method, cls->name().c_str(), cls, sel, std::forward<A>(args)...);
}

template<typename R = void, typename T, typename... A>
    requires std::is_base_of_v<NSObject, T>
R msgSend(const Ref<T>& self, SEL sel, A&&... args)
{
    return msgSend<R>(static_cast<NSObject*>(self.get()), sel, std::forward<A>(args)...);
}
