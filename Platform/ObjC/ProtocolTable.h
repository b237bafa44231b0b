#pragma once

#include "Runtime.h"

#include <cstddef>
#include <type_traits>

// A protocol's methods, declared once: each entry names a member of the
// protocol's C++ interface and its selector. Adopting the protocol registers
// the entries (objc::adoptProtocol), sending takes selector and signature
// from the member (objc::send), and a selector whose colons do not match the
// member's arguments does not compile. Both are in ProtocolSend.h.
//
//     struct UIFooDelegate {
//         OBJC_PROTOCOL(UIFooDelegate)
//         virtual ~UIFooDelegate() = default;
//         virtual void fooDidChange(UIFoo* foo) = 0;
//         virtual bool fooShouldBegin(UIFoo*) { return true; }
//         using Methods = objc::ProtocolMethods<
//             objc::Required<&UIFooDelegate::fooDidChange, "fooDidChange:">,
//             objc::Optional<&UIFooDelegate::fooShouldBegin, "fooShouldBegin:">>;
//     };
//
//     // Adopter (describe): required entries always, optional ones named.
//     objc::adoptProtocol<UIFooDelegate, &UIFooDelegate::fooShouldBegin>(b);
//     // Sender: an optional method the delegate lacks answers R{} (sendOr: a fallback).
//     objc::send<&UIFooDelegate::fooDidChange>(m_delegate, this);
//     bool go = objc::sendOr<&UIFooDelegate::fooShouldBegin>(true, m_delegate, this);
//     // Holder: a typed handle, checked once when set (ProtocolRef.h).
//     objc::WeakProtocolRef<UIFooDelegate> m_delegate;
//
// Sends go through the method table, so exchanged and added methods are
// honoured, and a delegate that is not a C++ adopter (any object answering
// the selector) is still reached.
namespace objc {

template<size_t N>
struct SelectorText {
    char text[N] {};
    consteval SelectorText(const char (&literal)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
    constexpr size_t colons() const
    {
        size_t count = 0;
        for (char c : text)
            count += c == ':';
        return count;
    }
};

// A member function's owner, result and parameters.
template<typename F>
struct MemberSignature;
#define OBJC_MEMBER_SIGNATURE(QUALIFIERS)                   \
    template<typename C, typename R, typename... P>         \
    struct MemberSignature<R (C::*)(P...) QUALIFIERS> {     \
        using Owner = C;                                    \
        using Return = R;                                   \
        static constexpr size_t arity = sizeof...(P);       \
        template<template<typename, typename...> typename Apply> \
        using With = Apply<R, P...>;                        \
        template<template<auto, typename, typename, typename...> typename Thunk, auto F> \
        using Apply = Thunk<F, C, R, P...>;                 \
        template<template<auto, typename, typename, typename...> typename Thunk, auto F, typename Self> \
        using ApplyTo = Thunk<F, Self, R, P...>;            \
    };
OBJC_MEMBER_SIGNATURE()
OBJC_MEMBER_SIGNATURE(const)
OBJC_MEMBER_SIGNATURE(noexcept)
OBJC_MEMBER_SIGNATURE(const noexcept)
#undef OBJC_MEMBER_SIGNATURE

template<auto Member, SelectorText Selector, bool IsOptional>
struct ProtocolMethod {
    static_assert(Selector.colons() == MemberSignature<decltype(Member)>::arity, "a selector has one colon per argument of its member");
    static constexpr auto member = Member;
    static constexpr const char* selector = Selector.text;
    static constexpr bool isOptional = IsOptional;
};

template<auto Member, SelectorText Selector>
using Required = ProtocolMethod<Member, Selector, false>;
template<auto Member, SelectorText Selector>
using Optional = ProtocolMethod<Member, Selector, true>;

template<typename... Entries>
struct ProtocolMethods { };

template<auto Member>
struct MemberTag { };

template<auto Member, typename Table>
struct FindProtocolMethod {
    using type = void;
};
template<auto Member, typename First, typename... Rest>
struct FindProtocolMethod<Member, ProtocolMethods<First, Rest...>> {
    using type = std::conditional_t<std::is_same_v<MemberTag<Member>, MemberTag<First::member>>, First, typename FindProtocolMethod<Member, ProtocolMethods<Rest...>>::type>;
};

template<typename P>
concept HasProtocolMethods = requires { typename P::Methods; };

// The table entry of a protocol member; refuses members that are not in
// their interface's table.
template<auto Member>
using ProtocolMethodOf = typename FindProtocolMethod<Member, typename MemberSignature<decltype(Member)>::Owner::Methods>::type;

}
