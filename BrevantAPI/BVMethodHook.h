#pragma once

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "ProtocolTable.h"

#include <span>
#include <string>
#include <tuple>
#include <type_traits>

class NSError;

// The one way the agent takes a method over. A hook's implementation is
// generated from the method's C++ function type, so its encoding is derived
// like any other; installing it on a class adds it under the keeping
// selector ("bv" and the selector with its first letter capitalised) and
// exchanges the two, so the class keeps its original there.
//
// A hook's body reaches the original through its Call: the implementation
// the hooked class had, taken from the nearest hooked class at or above the
// receiver's, never looked up again from the receiver's class. A hook reached
// again for the same receiver, selector and first argument, while a class
// above the one whose original runs is hooked, is that original's send to
// super: it goes on with the original of the next hooked class above, and
// the body does not run again. So a subclass hooked before its superclass,
// whose method sends to super, runs each implementation and the body once.
// With no hooked class above, the call is a new one (a method that asks
// itself again) and starts afresh. Main thread only.
namespace BVMethodHook {

// Where a hooked class keeps its original of `selector`.
SEL keepingSelector(SEL selector);

namespace detail {

// The hooked class whose original a call runs, and whether the call is a
// send to super from an original already running.
struct Target {
    Class* cls { nullptr };
    bool superSend { false };
};
Target enter(NSObject* self, SEL selector, const void* subject);

// Marks an original as running for the length of its call.
class RunningOriginal {
public:
    RunningOriginal(NSObject* self, SEL selector, const void* subject, Class* cls);
    ~RunningOriginal();
    RunningOriginal(const RunningOriginal&) = delete;
    RunningOriginal& operator=(const RunningOriginal&) = delete;
};

// A call is told from a send to super by its first argument (the view a
// delegate is told about, the event sent), when that is an object.
template<typename... A>
const void* subjectOf(const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        return nullptr;
    } else {
        const auto& first = std::get<0>(std::forward_as_tuple(args...));
        if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(first)>>)
            return first;
        else
            return nullptr;
    }
}

}

// One call of a hooked method, as its body sees it. R and A are canonical
// types (NSObject* for objects, long for NSInteger ...).
template<typename R, typename... A>
class Call {
public:
    using Fallback = R (*)(NSObject*, SEL, A...);

    Call(NSObject* self, SEL selector, SEL keeping, const void* subject, Class* hooked, Fallback fallback)
        : m_self(self)
        , m_selector(selector)
        , m_keeping(keeping)
        , m_subject(subject)
        , m_hooked(hooked)
        , m_fallback(fallback)
    {
    }

    NSObject* self() const { return m_self; }

    // Runs the hooked class's original with the method's own selector.
    // Without one (the keeping selector sent directly to a class nobody
    // hooked) it answers what the fallback does.
    R original(A... args) const
    {
        const objc::Method* method = m_hooked ? class_getInstanceMethod(m_hooked, m_keeping) : nullptr;
        if (!method)
            return m_fallback(m_self, m_selector, args...);
        detail::RunningOriginal running(m_self, m_selector, m_subject, m_hooked);
        return objc::callMethod<R>(*method, m_hooked->name().c_str(), m_self, m_selector, args...);
    }

private:
    NSObject* m_self;
    SEL m_selector;
    SEL m_keeping;
    const void* m_subject;
    Class* m_hooked;
    Fallback m_fallback;
};

// A selector as a type, for hooks outside protocol tables.
template<objc::SelectorText Text>
struct Named {
    static constexpr const char* selector = Text.text;
};

// The hook of `Key::selector` with the C++ signature R(P...). Body is one of
//   R body(const Call<R', A...>& call, A... args)   calls call.original itself;
//   void body(NSObject* self, A... args)            runs before the original;
// with R' and A the canonical forms of R and P. Fallback is what a class
// lacking the method is given: nullptr (an empty method answering R{}), a
// value it answers, or a canonical implementation.
template<typename Key, typename Signature, auto Body, auto Fallback = nullptr>
struct Hook;

template<typename Key, typename R, typename... P, auto Body, auto Fallback>
struct Hook<Key, R(P...), Body, Fallback> {
    using Ret = objc::CanonRetOf<R>;
    using CallType = Call<Ret, objc::CanonOf<P>...>;

    static SEL selector()
    {
        static const SEL sel = sel_registerName(Key::selector);
        return sel;
    }
    static SEL keeping()
    {
        static const SEL sel = keepingSelector(selector());
        return sel;
    }

    static Ret fallback([[maybe_unused]] NSObject* self, [[maybe_unused]] SEL sel, [[maybe_unused]] objc::CanonOf<P>... args)
    {
        using F = decltype(Fallback);
        if constexpr (std::is_same_v<F, std::nullptr_t>)
            return Ret();
        else if constexpr (std::is_invocable_v<F, NSObject*, SEL, objc::CanonOf<P>...>)
            return Fallback(self, sel, args...);
        else
            return Ret(Fallback);
    }

    static Ret hook(NSObject* self, SEL, objc::CanonOf<P>... args)
    {
        const void* subject = detail::subjectOf(args...);
        detail::Target target = detail::enter(self, selector(), subject);
        CallType call(self, selector(), keeping(), subject, target.cls, &fallback);
        if (target.superSend)
            return call.original(args...);
        if constexpr (std::is_invocable_v<decltype(Body), const CallType&, objc::CanonOf<P>...>) {
            return Body(call, args...);
        } else {
            static_assert(std::is_invocable_v<decltype(Body), NSObject*, objc::CanonOf<P>...>, "a body takes the call or the receiver, then the canonical arguments");
            Body(self, args...);
            return call.original(args...);
        }
    }

    static objc::TypedImp typed() { return objc::imp(&hook); }
    static objc::TypedImp fallbackTyped() { return objc::imp(&fallback); }
};

template<typename R, typename... P>
using FunctionOf = R(P...);

// The hook of a protocol member: selector and signature from its table entry.
template<auto Member, auto Body, auto Fallback = nullptr>
using ProtocolHook = Hook<objc::ProtocolMethodOf<Member>, typename objc::MemberSignature<decltype(Member)>::template With<FunctionOf>, Body, Fallback>;

// A hook as data, for installing from a table.
struct Method {
    SEL selector { nullptr };
    objc::TypedImp hook;
    objc::TypedImp fallback;
};

template<typename H>
Method method()
{
    return { H::selector(), H::typed(), H::fallbackTyped() };
}

// Hooks `method` in `cls`. A class whose entry already leads to the hook
// (hooked itself, or below a hooked class) is left as it is, since
// exchanging again would bring the original back; that answers true.
bool install(Class* cls, const Method& method, Ref<NSError>* error);

template<typename H>
bool install(Class* cls, Ref<NSError>* error)
{
    return install(cls, method<H>(), error);
}

// One method of a delegate class's hooks, with the line logged when the
// class lacks it and is given the fallback.
struct DelegateMethod {
    Method method;
    std::string missingLine;
};

// Hooks a delegate class: adds `marker`, an empty "v@:@" method telling that
// the class is hooked; then for each method gives a class that lacks it the
// fallback (logging the missing line) and hooks it, logging a failure as
// "Error swizzling -<selector> '<error>'".
void installOnDelegateClass(Class* cls, const char* marker, std::span<const DelegateMethod> methods);

}
