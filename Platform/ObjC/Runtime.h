#pragma once

#include "Class.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class NSError;

namespace objc {

// Static registration nodes only link themselves into zero-initialised lists;
// Runtime::load() builds everything from them, so no static-initialisation order
// matters and no lookups happen before main.
struct ClassRegistration {
    ClassRegistration(const char* name, const char* superName, void (*describe)(Class&), Class::Factory factory);
    const char* name;
    const char* superName;
    void (*describe)(Class&);
    Class::Factory factory;
    Class* cls { nullptr };
    ClassRegistration* next { nullptr };
};

struct ProtocolRegistration {
    template<size_t N>
    ProtocolRegistration(const char* name, const char* const (&incorporated)[N])
        : ProtocolRegistration(name, incorporated + 1, N - 1)
    {
    }
    ProtocolRegistration(const char* name, const char* const* incorporated, size_t count);
    const char* name;
    // A static array the registration macro makes; any length.
    const char* const* incorporated;
    size_t incorporatedCount;
    ProtocolRegistration* next { nullptr };
};

// Runs after every class is built, in link order: the +load of categories.
struct LoadHookRegistration {
    LoadHookRegistration(const char* name, void (*hook)());
    const char* name;
    void (*hook)();
    LoadHookRegistration* next { nullptr };
};

}

class Runtime {
public:
    // Builds all classes parent-first, then runs the load hooks. Idempotent.
    static void load();
    static bool isLoaded();
};

// Classes in one stable order: sorted by name.
std::vector<Class*> objc_copyClassList();
Class* NSClassFromString(std::string_view name);
std::string NSStringFromClass(const Class* cls);
Protocol* objc_getProtocol(std::string_view name);
inline Protocol* NSProtocolFromString(std::string_view name) { return objc_getProtocol(name); }
// The class's own adoptions only, superclasses excluded.
bool class_conformsToProtocol(const Class* cls, const Protocol* protocol);

const objc::Method* class_getInstanceMethod(const Class* cls, SEL sel);
const objc::Method* class_getClassMethod(const Class* cls, SEL sel);
IMP class_getMethodImplementation(const Class* cls, SEL sel);
// Adds a method the class does not implement itself; `types` must equal the
// encoding derived from the implementation (offset digits are ignored).
bool class_addMethod(Class* cls, SEL sel, const objc::TypedImp& imp, std::string_view types);

namespace objc {

// Exchanges two instance methods of cls. A method the class only inherits is
// first copied into the class, so its superclasses stay unchanged.
bool exchangeInstanceMethods(Class* cls, SEL original, SEL replacement, Ref<NSError>* error);

}

enum objc_AssociationPolicy {
    OBJC_ASSOCIATION_ASSIGN = 0,
    OBJC_ASSOCIATION_RETAIN_NONATOMIC = 1,
    OBJC_ASSOCIATION_COPY_NONATOMIC = 3,
    OBJC_ASSOCIATION_RETAIN = 01401,
    OBJC_ASSOCIATION_COPY = 01403,
};

void objc_setAssociatedObject(NSObject* object, const void* key, NSObject* value, objc_AssociationPolicy policy);
Ref<NSObject> objc_getAssociatedObject(NSObject* object, const void* key);
void objc_removeAssociatedObjects(NSObject* object);

#define OBJC_PP_CAT2(a, b) a##b
#define OBJC_PP_CAT(a, b) OBJC_PP_CAT2(a, b)

// Registers the class declared with OBJC_CLASS; goes in the class's .cpp.
// Names are numbered by __COUNTER__, not __LINE__, so that several sources
// compiled as one unit never clash.
#define OBJC_IMPLEMENT_CLASS(Type) OBJC_IMPLEMENT_CLASS_NUMBERED(Type, __COUNTER__)
#define OBJC_IMPLEMENT_CLASS_NUMBERED(Type, n)                                                    \
    namespace {                                                                                   \
    ::objc::ClassRegistration OBJC_PP_CAT(s_classRegistration_, n) = ::objc::registrationFor<Type>(); \
    }                                                                                             \
    ::Class* Type::staticClass() { return OBJC_PP_CAT(s_classRegistration_, n).cls; }            \
    ::Class* Type::isa() const { return staticClass(); }

// Registers a protocol record and the protocols it incorporates.
// The array starts with a null entry so that it is never empty.
#define OBJC_IMPLEMENT_PROTOCOL(Name, ...) OBJC_IMPLEMENT_PROTOCOL_NUMBERED(__COUNTER__, Name __VA_OPT__(, ) __VA_ARGS__)
#define OBJC_IMPLEMENT_PROTOCOL_NUMBERED(n, Name, ...)                                                       \
    static constexpr const char* OBJC_PP_CAT(s_protocolIncorporated_, n)[] = { nullptr __VA_OPT__(, ) __VA_ARGS__ }; \
    static ::objc::ProtocolRegistration OBJC_PP_CAT(s_protocolRegistration_, n)(Name, OBJC_PP_CAT(s_protocolIncorporated_, n));

// A class-load hook: OBJC_LOAD_HOOK(installHooks) { ... }
#define OBJC_LOAD_HOOK(Name)                                                                   \
    static void Name();                                                                        \
    static ::objc::LoadHookRegistration OBJC_PP_CAT(s_loadHook_, Name)(#Name, &Name);          \
    static void Name()

// Declares the C++ side of a protocol inside its interface struct.
#define OBJC_PROTOCOL(Name)                                                  \
public:                                                                      \
    static constexpr const char* protocolName() { return #Name; }            \
    static ::Protocol* protocol() { return ::objc_getProtocol(#Name); }

template<typename P>
P* conformsTo(NSObject* object)
{
    if (!object || !object->conformsToProtocol(P::protocol()))
        return nullptr;
    return dynamic_cast<P*>(object);
}
