/*
 * Writes what the runtime knows about an object to the log, walking from its class up to the root.
 * dumpInfo gathers four lists per class through the bvGet functions, which format class entries as
 * strings. A load hook adds a dumpInfo method to NSObject, so subclasses inherit it.
 */
#include "NSObject+BVExtend.h"

#include "ClassBuilder.h"
#include "NSDictionary.h"
#include "NSLog.h"

namespace {

// Limits on how much of an encoded type is printed, since encodings of nested structs can grow
// very long. A 300-byte argument type is cut to its first 128 bytes.
constexpr size_t kMaxReturnTypeBytes = 255;
constexpr size_t kMaxArgumentTypeBytes = 128;

std::string methodLine(const objc::Method& method, const char* prefix)
{
    // A method foo: that returns void and takes one object gives "+(v) foo: ( {@} {:} {@} )" with
    // the prefix "+".
    std::string arguments = "( ";
    for (const std::string& type : method.argumentTypes())
        arguments += "{" + type.substr(0, kMaxArgumentTypeBytes) + "} ";
    arguments += ")";
    return std::string(prefix) + "(" + method.returnType().substr(0, kMaxReturnTypeBytes) + ") " + sel_getName(method.sel) + " " + arguments;
}

Ref<NSArray> methodLines(const std::vector<objc::Method>& methods, const char* prefix)
{
    std::vector<Ref<NSObject>> lines;
    for (const objc::Method& method : methods)
        lines.push_back(NSString::create(methodLine(method, prefix)));
    return NSArray::arrayWithObjects(std::move(lines));
}

// Adapts dumpInfo to the shape of a method implementation; the selector is not needed.
void dumpInfoMethod(NSObject* self, SEL)
{
    BVExtend::dumpInfo(self);
}

}

namespace BVExtend {

Ref<NSArray> bvGetClassMethodsForClass(Class* cls)
{
    // A null class gives an empty array, so the caller can put the result in a dictionary without
    // a check.
    return cls ? methodLines(cls->classMethods(), "+") : NSArray::array();
}

Ref<NSArray> bvGetInstanceMethodsForClass(Class* cls)
{
    return cls ? methodLines(cls->methods(), "") : NSArray::array();
}

Ref<NSArray> bvGetInstanceIvarsForClass(Class* cls)
{
    std::vector<Ref<NSObject>> lines;
    if (cls) {
        for (const objc::Ivar& ivar : cls->ivars())
            lines.push_back(NSString::create(ivar.name + " ( " + ivar.type + " )"));
    }
    return NSArray::arrayWithObjects(std::move(lines));
}

Ref<NSArray> bvGetInstancePropertiesForClass(Class* cls)
{
    std::vector<Ref<NSObject>> names;
    if (cls) {
        for (const objc::Property& property : cls->properties())
            names.push_back(NSString::create(property.name));
    }
    return NSArray::arrayWithObjects(std::move(names));
}

void dumpInfo(NSObject* self)
{
    // Logged before the null check, so a null object still leaves a trace.
    NSLog("DUMPING INFO ABOUT OBJECT: %p", static_cast<const void*>(self));
    if (!self)
        return;
    // The walk ends after the root class, whose superclass is null.
    for (Class* cls = self->isa(); cls; cls = cls->superclass()) {
        NSLog("Class %@", NSString::create(cls->name()));
        auto info = NSDictionary::dictionaryWithObjectsAndKeys({
            { NSString::create("classMethods"), bvGetClassMethodsForClass(cls) },
            { NSString::create("ivars"), bvGetInstanceIvarsForClass(cls) },
            { NSString::create("properties"), bvGetInstancePropertiesForClass(cls) },
            { NSString::create("methods"), bvGetInstanceMethodsForClass(cls) },
        });
        NSLog("%@", info);
    }
}

}

OBJC_LOAD_HOOK(installObjectDump)
{
    // The runtime needs the type encoding along with the function, and here both come from the
    // same object.
    objc::TypedImp implementation = objc::imp(&dumpInfoMethod);
    class_addMethod(NSObject::staticClass(), "dumpInfo"_sel, implementation, *implementation.types);
}
