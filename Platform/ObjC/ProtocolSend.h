#pragma once

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "ProtocolTable.h"

#include <concepts>
#include <type_traits>
#include <utility>

// Sending and adopting through protocol tables (ProtocolTable.h), and the
// typed message send that converts its arguments.
namespace objc {

template<typename T>
struct IsRef : std::false_type { };
template<typename T>
struct IsRef<Ref<T>> : std::true_type { };

// An argument as the declared parameter type; a Ref passes its object where
// a pointer is declared.
template<typename P, typename A>
P argumentAs(A&& argument)
{
    if constexpr (std::is_pointer_v<P> && IsRef<std::remove_cvref_t<A>>::value)
        return static_cast<P>(argument.get());
    else
        return static_cast<P>(std::forward<A>(argument));
}

template<typename F>
struct SignatureOf;
template<typename R, typename... P>
struct SignatureOf<R(P...)> {
    using Return = R;
    template<typename Receiver, typename... A>
    static R send(Receiver self, SEL sel, A&&... args)
    {
        return ::msgSend<R, P...>(self, sel, argumentAs<P>(std::forward<A>(args))...);
    }
};

}

// The typed form: arguments convert to the named parameter types first.
template<typename F, typename... A>
    requires std::is_function_v<F>
typename objc::SignatureOf<F>::Return msgSend(NSObject* self, SEL sel, A&&... args)
{
    return objc::SignatureOf<F>::send(self, sel, std::forward<A>(args)...);
}

template<typename F, typename... A>
    requires std::is_function_v<F>
typename objc::SignatureOf<F>::Return msgSend(Class* cls, SEL sel, A&&... args)
{
    return objc::SignatureOf<F>::send(cls, sel, std::forward<A>(args)...);
}

namespace objc {

// A receiver as a strong reference held for the length of one send: raw
// pointers, Ref, WeakPtr and protocol handles.
inline Ref<NSObject> retainedReceiver(NSObject* object) { return Ref<NSObject>(object); }
template<typename T>
    requires std::is_base_of_v<NSObject, T>
Ref<NSObject> retainedReceiver(const Ref<T>& object) { return Ref<NSObject>(object); }
template<typename T>
    requires std::is_base_of_v<NSObject, T>
Ref<NSObject> retainedReceiver(const WeakPtr<T>& object) { return Ref<NSObject>(object.lock()); }
template<typename H>
    requires requires(const H& handle) { { handle.retainedObject() } -> std::same_as<Ref<NSObject>>; }
Ref<NSObject> retainedReceiver(const H& handle) { return handle.retainedObject(); }

// The interned selector of a protocol member's table entry.
template<auto Member>
SEL selectorOf()
{
    using Entry = ProtocolMethodOf<Member>;
    static_assert(!std::is_void_v<Entry>, "the member is not in its protocol's method table");
    static const SEL sel = sel_registerName(Entry::selector);
    return sel;
}

template<auto Member, typename Receiver>
bool respondsTo(const Receiver& receiver)
{
    Ref<NSObject> object = retainedReceiver(receiver);
    return object && object->respondsToSelector(selectorOf<Member>());
}

template<auto Member>
struct ProtocolSend;
template<auto Member>
    requires std::is_member_function_pointer_v<decltype(Member)>
struct ProtocolSend<Member> {
    template<typename R, typename... P>
    struct Call {
        template<typename... A>
        static R send(NSObject* object, SEL sel, A&&... args)
        {
            return ::msgSend<R, P...>(object, sel, argumentAs<P>(std::forward<A>(args))...);
        }
    };
    using Signature = MemberSignature<decltype(Member)>;
    using Return = typename Signature::Return;
    using Sender = typename Signature::template With<Call>;
};

// Sends a protocol member's message, with the selector and parameter types of
// its table entry (arguments convert to the declared types). An optional
// method the receiver does not implement, and a nil receiver, answer R{}.
template<auto Member, typename Receiver, typename... A>
typename ProtocolSend<Member>::Return send(const Receiver& receiver, A&&... args)
{
    using Return = typename ProtocolSend<Member>::Return;
    SEL sel = selectorOf<Member>();
    Ref<NSObject> object = retainedReceiver(receiver);
    if (!object || (ProtocolMethodOf<Member>::isOptional && !object->respondsToSelector(sel))) {
        if constexpr (std::is_void_v<Return>)
            return;
        else
            return Return {};
    }
    return ProtocolSend<Member>::Sender::send(object.get(), sel, std::forward<A>(args)...);
}

// As send, answering `fallback` where the receiver is nil or lacks the method.
template<auto Member, typename Receiver, typename... A>
typename ProtocolSend<Member>::Return sendOr(typename ProtocolSend<Member>::Return fallback, const Receiver& receiver, A&&... args)
{
    SEL sel = selectorOf<Member>();
    Ref<NSObject> object = retainedReceiver(receiver);
    if (!object || !object->respondsToSelector(sel))
        return fallback;
    return ProtocolSend<Member>::Sender::send(object.get(), sel, std::forward<A>(args)...);
}

}

namespace objc {

// Adopts P in `builder`'s class and registers P's table: the required
// entries and the optional ones named (those the class overrides). Each
// entry calls the class's override of the protocol's member.
template<typename P, auto... OptionalMembers, typename T>
ClassBuilder<T>& adoptProtocol(ClassBuilder<T>& builder)
{
    builder.template adopts<P>();
    auto add = [&]<typename Entry>() {
        using Thunk = typename MemberSignature<std::remove_cv_t<decltype(Entry::member)>>::template ApplyTo<MemberThunk, Entry::member, T>;
        builder.method(Entry::selector, Thunk::typed());
    };
    [&]<typename... Entries>(ProtocolMethods<Entries...>*) {
        ((Entries::isOptional ? void() : add.template operator()<Entries>()), ...);
    }(static_cast<typename P::Methods*>(nullptr));
    ([&] {
        using Entry = ProtocolMethodOf<OptionalMembers>;
        static_assert(!std::is_void_v<Entry>, "the member is not in its protocol's method table");
        static_assert(std::is_base_of_v<typename MemberSignature<decltype(OptionalMembers)>::Owner, P>, "the member belongs to another protocol");
        add.template operator()<Entry>();
    }(), ...);
    return builder;
}

}
