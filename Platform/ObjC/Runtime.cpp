/*
 * Turns the static registration nodes into a live class graph, then serves lookups and
 * method-table changes on it. load() runs once: it creates the classes, links protocols by name,
 * runs the describe callbacks from the root classes down, sets the loaded flag and calls the load
 * hooks. Method-table changes share one pattern: take the state mutex, edit the class's own table,
 * then drop the cached lookups of that class and its subclasses. Broken registrations end the
 * process, while later misuse is reported through an exception, a false result or an NSError.
 */
#include "Runtime.h"

#include "ClassBuilder.h"
#include "NSError.h"
#include "RuntimeInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Constant-initialised, so the heads are null before the first registration constructor runs,
// whichever source that constructor is in.
constinit objc::ClassRegistration* g_classes = nullptr;
constinit objc::ProtocolRegistration* g_protocols = nullptr;
constinit objc::LoadHookRegistration* g_loadHooks = nullptr;

// Constructors push at the head, so the list runs newest first. Reversing it gives registration
// order: A, B, C are stored as C, B, A and returned as A, B, C.
template<typename Node>
std::vector<Node*> inRegistrationOrder(Node* head)
{
    std::vector<Node*> nodes;
    for (Node* node = head; node; node = node->next)
        nodes.push_back(node);
    std::reverse(nodes.begin(), nodes.end());
    return nodes;
}

[[noreturn]] void fatal(const std::string& message)
{
    std::fprintf(stderr, "objc runtime: %s\n", message.c_str());
    std::abort();
}

// Drops the digits so that encodings with and without offsets compare equal: "v24@0:8q16" becomes
// "v@:q".
std::string stripOffsets(std::string_view types)
{
    std::string out;
    for (char c : types) {
        if (c < '0' || c > '9')
            out += c;
    }
    return out;
}

}

RuntimeState& RuntimeState::shared()
{
    // Never deleted, so the state stays usable while static objects are being destroyed at exit.
    static auto* state = new RuntimeState;
    return *state;
}

Protocol* RuntimeState::protocolNamed(std::string_view name, bool create)
{
    if (auto it = protocols.find(std::string(name)); it != protocols.end())
        return it->second;
    if (!create)
        return nullptr;
    // With create set, a name can be used before its own registration is processed; both uses then
    // share this one record.
    auto* protocol = new Protocol(std::string(name));
    protocols.emplace(protocol->name(), protocol);
    return protocol;
}

void RuntimeState::invalidate(Class* cls)
{
    // Subclasses are included because their caches may hold methods inherited from cls.
    RuntimeAccess::invalidate(*cls, retired);
    for (Class* subclass : RuntimeAccess::subclasses(*cls))
        invalidate(subclass);
}

objc::ClassRegistration::ClassRegistration(const char* name, const char* superName, void (*describe)(Class&), Class::Factory factory)
    : name(name)
    , superName(superName)
    , describe(describe)
    , factory(factory)
    , next(g_classes)
{
    g_classes = this;
}

objc::ProtocolRegistration::ProtocolRegistration(const char* name, const char* const* incorporated, size_t count)
    : name(name)
    , incorporated(incorporated)
    , incorporatedCount(count)
    , next(g_protocols)
{
    g_protocols = this;
}

objc::LoadHookRegistration::LoadHookRegistration(const char* name, void (*hook)())
    : name(name)
    , hook(hook)
    , next(g_loadHooks)
{
    g_loadHooks = this;
}

void Runtime::load()
{
    // A second caller waits here until the first has finished, hooks included. A hook or describe
    // callback must not call load() itself, because re-entering the same once_flag deadlocks.
    static std::once_flag once;
    std::call_once(once, [] {
        auto& state = RuntimeState::shared();
        std::unordered_map<std::string_view, objc::ClassRegistration*> registrations;
        for (auto* node : inRegistrationOrder(g_classes)) {
            if (!registrations.emplace(node->name, node).second)
                fatal(std::string("class registered twice: ") + node->name);
        }

        std::vector<objc::ClassRegistration*> parentFirst;
        // Takes itself as a parameter so that the lambda can recurse. Superclasses are created
        // before the class that names them, and node->cls doubles as the visited mark, so the
        // order in which the map hands out nodes does not matter.
        auto build = [&](auto& self, objc::ClassRegistration* node, int depth) -> Class* {
            if (node->cls)
                return node->cls;
            // node->cls is set only after the superclass is built, so a cycle would recurse
            // without end. If A names B and B names A, depth climbs 0, 1, 2 and so on until 65
            // aborts.
            if (depth > 64)
                fatal(std::string("class hierarchy too deep or cyclic at ") + node->name);
            Class* superclass = nullptr;
            if (node->superName) {
                auto it = registrations.find(node->superName);
                if (it == registrations.end())
                    fatal(std::string("superclass ") + node->superName + " of " + node->name + " is not registered");
                superclass = self(self, it->second, depth + 1);
            }
            node->cls = new Class(node->name, superclass, node->factory);
            if (superclass)
                RuntimeAccess::subclasses(*superclass).push_back(node->cls);
            parentFirst.push_back(node);
            return node->cls;
        };
        for (auto& [name, node] : registrations)
            build(build, node, 0);

        // Incorporated names are created on demand, so a protocol may list one that is registered
        // later in the sequence.
        for (auto* node : inRegistrationOrder(g_protocols)) {
            Protocol* protocol = state.protocolNamed(node->name, true);
            for (size_t i = 0; i < node->incorporatedCount; ++i)
                RuntimeAccess::incorporated(*protocol).push_back(state.protocolNamed(node->incorporated[i], true));
        }
        // Replaces the build order, which followed the hash map, with order by name. That makes
        // classList the same on every run with the same classes.
        std::sort(parentFirst.begin(), parentFirst.end(), [](auto* a, auto* b) {
            return std::string_view(a->name) < std::string_view(b->name);
        });
        for (auto* node : parentFirst) {
            state.classesByName.emplace(node->cls->name(), node->cls);
            state.classList.push_back(node->cls);
        }
        // Parent-first description, so a subclass sees its superclass complete.
        std::vector<Class*> order;
        // Pre-order walk: a class is appended before its subclasses. Starting from the roots alone
        // reaches each class once, since it sits in the subclass list of exactly one superclass.
        auto visit = [&](auto& self, Class* cls) -> void {
            order.push_back(cls);
            for (Class* subclass : RuntimeAccess::subclasses(*cls))
                self(self, subclass);
        };
        for (Class* cls : state.classList) {
            if (!cls->superclass())
                visit(visit, cls);
        }
        for (Class* cls : order) {
            // An exception leaving call_once would keep the flag unset, and the next load() would
            // start again on half-filled state. Aborting here prevents that and names the class at
            // fault.
            try {
                registrations.at(cls->name())->describe(*cls);
            } catch (const std::exception& error) {
                fatal("describing " + cls->name() + ": " + error.what());
            }
        }

        // Set before the hooks run, so isLoaded() is already true inside them. The release store
        // pairs with the acquire load in isLoaded(): a thread that sees true also sees the
        // finished class tables.
        state.loaded.store(true, std::memory_order_release);
        for (auto* hook : inRegistrationOrder(g_loadHooks))
            hook->hook();
    });
}

bool Runtime::isLoaded()
{
    return RuntimeState::shared().loaded.load(std::memory_order_acquire);
}

std::vector<Class*> objc_copyClassList()
{
    return RuntimeState::shared().classList;
}

Class* NSClassFromString(std::string_view name)
{
    // load() fills this map, so a lookup made before it finds nothing. A string_view is searched
    // directly, without building a std::string.
    auto& state = RuntimeState::shared();
    auto it = state.classesByName.find(name);
    return it == state.classesByName.end() ? nullptr : it->second;
}

std::string NSStringFromClass(const Class* cls)
{
    return cls ? cls->name() : std::string();
}

Protocol* objc_getProtocol(std::string_view name)
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    // Passes false so that asking for an unknown name gives null instead of adding a record.
    return state.protocolNamed(name, false);
}

bool class_conformsToProtocol(const Class* cls, const Protocol* protocol)
{
    if (!cls || !protocol)
        return false;
    for (Protocol* own : cls->protocols()) {
        if (own->conformsTo(protocol))
            return true;
    }
    return false;
}

const objc::Method* class_getInstanceMethod(const Class* cls, SEL sel)
{
    return cls ? cls->instanceMethod(sel) : nullptr;
}

const objc::Method* class_getClassMethod(const Class* cls, SEL sel)
{
    return cls ? cls->classMethod(sel) : nullptr;
}

IMP class_getMethodImplementation(const Class* cls, SEL sel)
{
    const objc::Method* method = class_getInstanceMethod(cls, sel);
    return method ? method->impl.imp : nullptr;
}

bool class_addMethod(Class* cls, SEL sel, const objc::TypedImp& imp, std::string_view types)
{
    // The encoding is checked against the caller's types and then against the selector's colons,
    // both before the lock is taken. For an implementation typed "v@:q", the text "v24@0:8q16"
    // passes but "v@:d" is refused.
    if (!cls || !sel || !imp.imp || !imp.types || stripOffsets(types) != *imp.types || !objc::selectorFitsTypes(sel, *imp.types))
        return false;
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    auto& own = RuntimeAccess::ownMethods(*cls, false);
    // Looks only at the class's own table, so a method that is merely inherited can be overridden
    // this way, while an existing own method is left alone.
    if (own.methods.contains(sel))
        return false;
    own.methods.emplace(sel, objc::Method { sel, imp, false });
    state.invalidate(cls);
    return true;
}

namespace objc {

std::string readableSignature(const std::string& types)
{
    static const std::unordered_map<std::string_view, const char*> names = {
        { "v", "void" }, { "B", "bool" }, { "c", "char" }, { "C", "unsigned char" }, { "s", "short" },
        { "S", "unsigned short" }, { "i", "int" }, { "I", "unsigned" }, { "q", "long" }, { "Q", "unsigned long" },
        { "f", "float" }, { "d", "double" }, { ":", "SEL" }, { "#", "Class" }, { "*", "char*" }, { "@", "id" },
    };
    auto parts = splitTypes(types);
    auto readable = [&](const std::string& part) -> std::string {
        if (auto it = names.find(part); it != names.end())
            return it->second;
        // Keeps the struct's name alone: in "{Pair=dd}" the '=' is at index 5, so four characters
        // from index 1 give "Pair".
        if (part.size() > 1 && part[0] == '{')
            return part.substr(1, part.find('=') - 1);
        return part;
    };
    std::string out = parts.empty() ? std::string("?") : readable(parts[0]);
    out += " (";
    for (size_t i = 1; i < parts.size(); ++i)
        out += (i > 1 ? ", " : "") + readable(parts[i]);
    return out + ")";
}

// A selector such as "setX:y:" has two colons and so needs five types, as in "v@:dd".
bool selectorFitsTypes(SEL sel, const std::string& types)
{
    std::string_view name = sel_getName(sel);
    size_t colons = std::count(name.begin(), name.end(), ':');
    // Return, receiver and _cmd precede the arguments.
    return splitTypes(types).size() == colons + 3;
}

void addMethodEntry(Class& cls, bool classSide, SEL sel, const TypedImp& imp, bool isGetter)
{
    // Checked before locking, so a mismatch throws with the table untouched. The count in the
    // message leaves out return, receiver and _cmd. imp.types must not be null.
    if (!selectorFitsTypes(sel, *imp.types)) {
        std::string method = std::string(classSide ? "+[" : "-[") + cls.name() + " " + sel_getName(sel) + "]";
        throw NSException(NSInvalidArgumentException, method + ": the selector's colons do not match the implementation's " + std::to_string(splitTypes(*imp.types).size() - 3) + " arguments (" + *imp.types + ")");
    }
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    // Replaces an entry already present for the selector, where class_addMethod would refuse.
    RuntimeAccess::ownMethods(cls, classSide).methods.insert_or_assign(sel, Method { sel, imp, isGetter });
    state.invalidate(&cls);
}

void addPropertyEntry(Class& cls, Property property)
{
    RuntimeAccess::properties(cls).push_back(std::move(property));
}

void addIvarEntry(Class& cls, Ivar ivar)
{
    RuntimeAccess::ivars(cls).push_back(std::move(ivar));
}

void addProtocolEntry(Class& cls, const char* protocolName)
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    RuntimeAccess::protocols(cls).push_back(state.protocolNamed(protocolName, true));
}

std::string defaultSetterName(std::string_view property)
{
    std::string name = "set";
    name += property;
    // The size test covers an empty property name, which yields "set:". Only a to z is raised:
    // "title" gives "setTitle:" and "_x" gives "set_x:".
    if (name.size() > 3 && name[3] >= 'a' && name[3] <= 'z')
        name[3] = static_cast<char>(name[3] - 'a' + 'A');
    return name + ":";
}

bool exchangeInstanceMethods(Class* cls, SEL original, SEL replacement, Ref<NSError>* error)
{
    auto fail = [&](std::string description) {
        if (error)
            *error = NSError::errorWithDescription("ObjCRuntimeErrorDomain", -1, std::move(description));
        return false;
    };
    if (!cls || !original || !replacement)
        return fail("method exchange needs a class and two selectors");

    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    // Walks the own tables from cls upwards, so the nearest override wins, and reads them directly
    // under the lock already held.
    auto find = [&](SEL sel) -> const Method* {
        for (Class* c = cls; c; c = c->superclass()) {
            auto& own = RuntimeAccess::ownMethods(*c, false).methods;
            if (auto it = own.find(sel); it != own.end())
                return &it->second;
        }
        return nullptr;
    };
    const Method* first = find(original);
    if (!first)
        return fail(format("original method %s not found for class %@", sel_getName(original), cls->name()));
    const Method* second = find(replacement);
    if (!second)
        return fail(format("alternate method %s not found for class %@", sel_getName(replacement), cls->name()));
    // Compares the pointers, not the text. This relies on interned encodings, where equal text has
    // one address (see internEncoding).
    if (first->impl.types != second->impl.types)
        return fail(format("methods %s (%@) and %s (%@) of class %@ have different types", sel_getName(original), *first->impl.types, sel_getName(replacement), *second->impl.types, cls->name()));

    auto& own = RuntimeAccess::ownMethods(*cls, false).methods;
    // Copies are needed because the first write below may overwrite the very entry that first
    // points to, losing the implementation meant for the other selector.
    Method a = *first;
    Method b = *second;
    // Copy inherited entries down first, so superclasses keep their methods.
    own.insert_or_assign(original, Method { original, b.impl, a.isGetter });
    // Only the implementations trade places; isGetter stays with its selector.
    own.insert_or_assign(replacement, Method { replacement, a.impl, b.isGetter });
    state.invalidate(cls);
    return true;
}

void throwInvalidArgument(const std::string& reason)
{
    throw NSException(NSInvalidArgumentException, reason);
}

void throwNilValueForScalar()
{
    throw NSException(NSInvalidArgumentException, "could not set nil as the value of a scalar");
}

void throwUnrecognizedSelector(const char* receiver, bool classSide, SEL sel)
{
    throw NSException(NSInvalidArgumentException, format("%c[%s %s]: unrecognized selector sent to %s", classSide ? '+' : '-', receiver, sel_getName(sel), classSide ? "class" : "instance"));
}

void throwTypeMismatch(const char* receiver, SEL sel, const std::string& stored, const std::string& called)
{
    throw NSException(NSInvalidArgumentException, format("-[%s %s]: implementation has types %@ but was called as %@; expected %@, called with %@ (send through msgSend<R(Args...)> to convert)", receiver, sel_getName(sel), stored, called, readableSignature(stored), readableSignature(called)));
}

const std::string* internEncoding(const std::string& text)
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.encodingMutex);
    // Set elements keep their address when the table grows and none are erased here, so the
    // pointer can be stored and compared for identity.
    return &*state.encodings.insert(text).first;
}

}
