/*
 * Turns C++ member functions, static functions and fields into runtime entries at compile time. A
 * class's describe function receives a ClassBuilder and names its members; for each method a thunk
 * is generated that takes canonical arguments, converts them, calls the C++ function and converts
 * the result back. The thunk's address is stored as an untyped IMP beside its encoding and, where
 * the signature allows, adapters that box and unbox values for key-value coding. registrationFor
 * ties the class name, superclass name, describe step and factory together. Since an IMP carries
 * no type, a caller must cast it back to exactly the canonical signature it was made from.
 */
#pragma once

#include "NSException.h"
#include "NSValue.h"
#include "Runtime.h"
#include "TypeEncoding.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace objc {

// Boxing of canonical types for key-value coding.
template<typename C>
concept Boxable = std::is_arithmetic_v<C> || StructInfo<C>::isStruct || std::is_same_v<C, Ref<NSObject>> || std::is_same_v<C, NSObject*>;

// Numbers become NSNumber, known structs NSValue, and objects are returned as they are.
template<typename C>
Ref<NSObject> box(const C& value)
{
    if constexpr (std::is_arithmetic_v<C>)
        return NSNumber::numberWith(value);
    else if constexpr (StructInfo<C>::isStruct)
        return NSValue::valueWith(value);
    else
        return Ref<NSObject>(value);
}

[[noreturn]] void throwNilValueForScalar();

// Null is a valid object value but has no scalar or struct form, so those targets throw. A box of
// the wrong kind throws as well, and no default value is substituted.
template<typename C>
C unbox(NSObject* value)
{
    if constexpr (std::is_same_v<C, NSObject*>) {
        return value;
    } else if constexpr (std::is_arithmetic_v<C>) {
        if (!value)
            throwNilValueForScalar();
        auto* number = objc_cast<NSNumber>(value);
        if (!number)
            throwInvalidArgument("value is not an NSNumber");
        // bool has to be tested first: it is arithmetic but not floating point, so it would
        // otherwise take the integer branch.
        if constexpr (std::is_same_v<C, bool>)
            return number->boolValue();
        else if constexpr (std::is_floating_point_v<C>)
            return static_cast<C>(number->doubleValue());
        else
            return static_cast<C>(number->longLongValue());
    } else {
        static_assert(StructInfo<C>::isStruct);
        if (!value)
            throwNilValueForScalar();
        auto* box = objc_cast<NSValue>(value);
        // getValue both checks the kind of struct and fills in the result; when it reports false,
        // out is discarded by the throw.
        C out {};
        if (!box || !box->getValue(out))
            throwInvalidArgument(std::string("value is not a box of ") + Type<C>::encode());
        return out;
    }
}

// Casts the IMP back to the type imp() erased. R is deduced there from the same function, so the
// two agree; calling through another function type would be undefined behaviour.
template<typename R>
Ref<NSObject> boxedGetter(const Method& method, NSObject* self)
{
    return box<R>(reinterpret_cast<R (*)(NSObject*, SEL)>(method.impl.imp)(self, method.sel));
}

// The value is unboxed while the arguments are evaluated, so a wrong kind throws before the method
// runs.
template<typename A>
void boxedSetter(const Method& method, NSObject* self, NSObject* value)
{
    reinterpret_cast<void (*)(NSObject*, SEL, A)>(method.impl.imp)(self, method.sel, unbox<A>(value));
}

// A type is canonical when the canonical mapping leaves it unchanged. Arguments and results have
// separate mappings, hence two checks.
template<typename T>
constexpr bool isCanonicalArg = std::is_same_v<T, CanonOf<T>>;
template<typename T>
constexpr bool isCanonicalRet = std::is_void_v<T> || std::is_same_v<T, CanonRetOf<T>>;

// A canonical implementation R(id self, SEL _cmd, A...), as a hook or an added
// method is written: `static void bvSendEvent(id self, SEL _cmd, id event)`.
template<typename R, typename... A>
TypedImp imp(R (*function)(NSObject*, SEL, A...))
{
    // Callers rebuild the function type from canonical types, so any other type here would make
    // their cast disagree with the function.
    static_assert(isCanonicalRet<R> && (isCanonicalArg<A> && ...), "implementations take canonical types: id, SEL, long, double, structs ...");
    TypedImp typed;
    typed.imp = reinterpret_cast<IMP>(function);
    typed.types = signatureEncoding<R, NSObject*, A...>();
    // A function returning double with no further arguments gets a boxedGetter; one returning void
    // and taking a double gets a boxedSetter. Other shapes leave both null.
    if constexpr (sizeof...(A) == 0 && Boxable<R>)
        typed.boxedGetter = &boxedGetter<R>;
    if constexpr (std::is_void_v<R> && sizeof...(A) == 1 && (Boxable<A> && ...))
        typed.boxedSetter = &boxedSetter<A...>;
    return typed;
}

// Like imp, but the receiver is a Class* and no boxing adapters are set, so both stay null for
// class methods.
template<typename R, typename... A>
TypedImp classImp(R (*function)(Class*, SEL, A...))
{
    static_assert(isCanonicalRet<R> && (isCanonicalArg<A> && ...), "implementations take canonical types: id, SEL, long, double, structs ...");
    TypedImp typed;
    typed.imp = reinterpret_cast<IMP>(function);
    typed.types = signatureEncoding<R, Class*, A...>();
    return typed;
}

// Declared only, so a function type without a specialization below fails to compile.
template<typename F>
struct FunctionTraits;

// const and noexcept are part of a member function's type, so each combination needs its own
// specialization. Apply unpacks the owner, result and parameters into a thunk template.
#define OBJC_MEMBER_TRAITS(QUALIFIERS)                                \
    template<typename C, typename R, typename... P>                   \
    struct FunctionTraits<R (C::*)(P...) QUALIFIERS> {                \
        using Owner = C;                                              \
        using Return = R;                                             \
        template<template<auto, typename, typename, typename...> typename Thunk, auto F> \
        using Apply = Thunk<F, C, R, P...>;                           \
    };
OBJC_MEMBER_TRAITS()
OBJC_MEMBER_TRAITS(const)
OBJC_MEMBER_TRAITS(noexcept)
OBJC_MEMBER_TRAITS(const noexcept)
#undef OBJC_MEMBER_TRAITS

template<typename R, typename... P>
struct FunctionTraits<R (*)(P...)> {
    using Return = R;
    // A plain function has no owner; void fills that place so that both kinds of thunk take the
    // same template arguments.
    template<template<auto, typename, typename, typename...> typename Thunk, auto F>
    using Apply = Thunk<F, void, R, P...>;
};
template<typename R, typename... P>
struct FunctionTraits<R (*)(P...) noexcept> : FunctionTraits<R (*)(P...)> { };

// Takes the call as a callable because a void result cannot be passed on as a value; for void the
// call is made and nothing converted.
template<typename R, typename F>
auto convertResult(F&& call)
{
    if constexpr (std::is_void_v<R>)
        call();
    else
        return Type<Bare<R>>::toCanonRet(call());
}

// Calls a C++ member function from the canonical signature.
template<auto F, typename Owner, typename R, typename... P>
struct MemberThunk {
    // The cast to Owner is not checked at run time, so self must be an Owner. MemberOf ensures at
    // registration that the described class derives from it.
    static CanonRetOf<R> call(NSObject* self, SEL, CanonOf<P>... args)
    {
        auto* object = static_cast<Owner*>(self);
        // decltype(auto) keeps a returned reference a reference until toCanonRet has read it.
        return convertResult<R>([&]() -> decltype(auto) { return (object->*F)(Type<Bare<P>>::fromCanon(args)...); });
    }
    static TypedImp typed() { return imp(&call); }
};

// Calls a static function as a class method; a leading Class* receives the receiver.
template<auto F, typename Unused, typename R, typename... P>
struct ClassThunk {
    // The receiver is unnamed because the wrapped function did not ask for it.
    static CanonRetOf<R> call(Class*, SEL, CanonOf<P>... args)
    {
        return convertResult<R>([&]() -> decltype(auto) { return F(Type<Bare<P>>::fromCanon(args)...); });
    }
    static TypedImp typed() { return classImp(&call); }
};
// Chosen when the first parameter is Class*. A function (Class*, long) gets the receiver in front
// and takes one message argument, the long.
template<auto F, typename Unused, typename R, typename... P>
struct ClassThunk<F, Unused, R, Class*, P...> {
    static CanonRetOf<R> call(Class* self, SEL, CanonOf<P>... args)
    {
        return convertResult<R>([&]() -> decltype(auto) { return F(self, Type<Bare<P>>::fromCanon(args)...); });
    }
    static TypedImp typed() { return classImp(&call); }
};

// Splits a pointer to a data member into the class that declares it and the field's type.
template<auto Member>
struct IvarTraits;
template<typename C, typename F, F C::*Member>
struct IvarTraits<Member> {
    using Owner = C;
    using Field = F;
};

// Reads and writes the field directly, so a registered setter is not called. The conversion in set
// finishes before the assignment, so a value of the wrong kind throws and leaves the field as it
// was.
template<typename F>
struct IvarAccess {
    static std::string type() { return Type<F>::propertyType(); }
    static Ref<NSObject> get(const F& field) { return box(Type<F>::toCanonRet(field)); }
    static void set(F& field, NSObject* value) { field = Type<F>::fromCanon(unbox<CanonOf<F>>(value)); }
};
// A weak field is read by locking it, which gives null once the object is gone. Its type is
// described as that of a plain object pointer.
template<typename T>
struct IvarAccess<WeakPtr<T>> {
    static std::string type() { return Type<T*>::propertyType(); }
    static Ref<NSObject> get(const WeakPtr<T>& field) { return Ref<NSObject>(field.lock()); }
    static void set(WeakPtr<T>& field, NSObject* value) { field = Type<T*>::fromCanon(value); }
};

// A null name selects the default: the property's own name for the getter, defaultSetterName for
// the setter. weak takes precedence over copy.
struct PropertyOptions {
    const char* getter { nullptr };
    const char* setter { nullptr };
    bool copy { false };
    bool weak { false };
};

// A member function the builder of T may register: one of T or of a base of
// T. A derived class's member is refused, since its thunk would treat an
// instance of T as the derived type.
template<auto Function, typename T>
concept MemberOf = std::is_base_of_v<typename FunctionTraits<decltype(Function)>::Owner, T>;

// classSide separates class methods from instance methods. isGetter marks what accessorForKey may
// use when a key names no declared property.
void addMethodEntry(Class& cls, bool classSide, SEL sel, const TypedImp& imp, bool isGetter);
void addPropertyEntry(Class& cls, Property property);
void addIvarEntry(Class& cls, Ivar ivar);
void addProtocolEntry(Class& cls, const char* protocolName);
std::string defaultSetterName(std::string_view property);

// Describes one class to the runtime at load: properties, getters, methods,
// class methods, ivars and adopted protocols.
template<typename T>
class ClassBuilder {
public:
    // Keeps only a reference, so the Class must outlive the builder. The registering methods
    // return the builder to allow chaining.
    explicit ClassBuilder(Class& cls)
        : m_class(cls)
    {
    }
    Class& cls() { return m_class; }

    // Registers the accessors as ordinary methods first, then a property that refers to them by
    // selector. Leaving Setter out makes the property read-only.
    template<auto Getter, auto Setter = nullptr>
        requires MemberOf<Getter, T> && (std::is_same_v<decltype(Setter), std::nullptr_t> || MemberOf<Setter, T>)
    ClassBuilder& property(const char* name, PropertyOptions options = {})
    {
        using Traits = FunctionTraits<decltype(Getter)>;
        using Value = Bare<typename Traits::Return>;
        std::string getterName = options.getter ? options.getter : name;
        method<Getter>(getterName.c_str(), true);
        Property property;
        property.name = name;
        property.type = Type<Value>::propertyType();
        property.getter = sel_registerName(getterName);
        // The attribute string is built in a fixed order. A read-only NSString property "title"
        // with the getter "heading" becomes T@"NSString",R,C,N,Gheading,V_title.
        property.attributes = "T" + property.type;
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
            std::string setterName = options.setter ? options.setter : defaultSetterName(name);
            method<Setter>(setterName.c_str());
            property.setter = sel_registerName(setterName);
            // Only a custom setter name is recorded; the default one can be derived from the
            // property name.
            if (options.setter)
                property.attributes += ",S" + setterName;
        } else {
            property.attributes += ",R";
        }
        // Ownership applies to object types alone. An NSString property is marked as copy even
        // when the option is not set, unless it is weak.
        if (property.type[0] == '@')
            property.attributes += options.weak ? ",W" : options.copy || property.type == "@\"NSString\"" ? ",C" : ",&";
        property.attributes += ",N";
        if (options.getter)
            property.attributes += std::string(",G") + options.getter;
        // Just a name in the string; no ivar is registered here, ivar() does that.
        property.attributes += std::string(",V_") + name;
        addPropertyEntry(m_class, std::move(property));
        return *this;
    }

    // A zero-argument method that key-value coding may read.
    template<auto Getter>
        requires MemberOf<Getter, T>
    ClassBuilder& getter(const char* name) { return method<Getter>(name, true); }

    template<auto Function>
        requires MemberOf<Function, T>
    ClassBuilder& method(const char* selector, bool isGetter = false)
    {
        using Thunk = typename FunctionTraits<decltype(Function)>::template Apply<MemberThunk, Function>;
        addMethodEntry(m_class, false, sel_registerName(selector), Thunk::typed(), isGetter);
        return *this;
    }
    // Takes a ready implementation, as made by imp(). It is not marked as a getter, so
    // accessorForKey does not pick it by method name.
    ClassBuilder& method(const char* selector, const TypedImp& implementation)
    {
        addMethodEntry(m_class, false, sel_registerName(selector), implementation, false);
        return *this;
    }

    template<auto Function>
    ClassBuilder& classMethod(const char* selector)
    {
        using Thunk = typename FunctionTraits<decltype(Function)>::template Apply<ClassThunk, Function>;
        addMethodEntry(m_class, true, sel_registerName(selector), Thunk::typed(), false);
        return *this;
    }

    // The name is stored as given; accessorForKey looks for "_title" before "title" when asked for
    // the key title.
    template<auto Member>
    ClassBuilder& ivar(const char* name)
    {
        using Traits = IvarTraits<Member>;
        using Access = IvarAccess<typename Traits::Field>;
        Ivar ivar;
        ivar.name = name;
        ivar.type = Access::type();
        // Member is a template argument, so the lambdas capture nothing and convert to the plain
        // function pointers that Ivar holds.
        ivar.get = [](NSObject* self) { return Access::get(static_cast<typename Traits::Owner*>(self)->*Member); };
        ivar.set = [](NSObject* self, NSObject* value) { Access::set(static_cast<typename Traits::Owner*>(self)->*Member, value); };
        addIvarEntry(m_class, std::move(ivar));
        return *this;
    }

    template<typename P>
    ClassBuilder& adopts()
    {
        // Callers may use the object through the protocol's C++ interface, which works only if T
        // really derives from it.
        static_assert(std::is_base_of_v<P, T>, "a class adopts a protocol by deriving from its interface");
        addProtocolEntry(m_class, P::protocolName());
        return *this;
    }
    // A protocol with no C++ interface (delegate protocols answered by respondsToSelector:).
    ClassBuilder& adoptsProtocol(const char* name)
    {
        addProtocolEntry(m_class, name);
        return *this;
    }

private:
    Class& m_class;
};

template<typename T>
void describeClass(Class& cls)
{
    // A class whose describe cannot be called with ClassBuilder<T> registers no members. This also
    // passes over an inherited describe that takes the base class's builder.
    if constexpr (requires(ClassBuilder<T>& builder) { T::describe(builder); }) {
        ClassBuilder<T> builder(cls);
        T::describe(builder);
    }
}

template<typename T>
Ref<NSObject> createInstance()
{
    return Ref<NSObject>(make<T>());
}

// A void Superclass marks a root class, and superName then stays null.
template<typename T>
ClassRegistration registrationFor()
{
    static_assert(std::is_base_of_v<NSObject, T>);
    const char* superName = nullptr;
    if constexpr (!std::is_void_v<typename T::Superclass>) {
        static_assert(std::is_base_of_v<typename T::Superclass, T>, "the runtime superclass must be the C++ base");
        static_assert(std::string_view(T::className()) != std::string_view(T::Superclass::className()), "the class lacks OBJC_CLASS");
        superName = T::Superclass::className();
    }
    Class::Factory factory = nullptr;
    // Without a factory, isAbstract() is true and createInstance() returns null. That covers not
    // only C++ abstract classes but also those without a default constructor, such as WebSocket,
    // which needs a request and protocols.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        factory = &createInstance<T>;
    return ClassRegistration(T::className(), superName, &describeClass<T>, factory);
}

}
