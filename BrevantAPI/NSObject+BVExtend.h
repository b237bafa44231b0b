#pragma once

#include "NSArray.h"

// A debugging aid that nothing calls: what the runtime knows of an object's
// class and each superclass, written to the log. Each list reads only the
// class's own entries; class methods come from its class side.
namespace BVExtend {

// "DUMPING INFO ABOUT OBJECT: %p", then per class "Class %@" and a
// dictionary of "classMethods", "ivars", "properties" and "methods".
void dumpInfo(NSObject* self);

// "+(return) selector ( {arg} {arg} ... )", the receiver and the selector
// counting as the first two arguments.
Ref<NSArray> bvGetClassMethodsForClass(Class* cls);
// "name ( type )".
Ref<NSArray> bvGetInstanceIvarsForClass(Class* cls);
Ref<NSArray> bvGetInstancePropertiesForClass(Class* cls);
// "(return) selector ( {arg} {arg} ... )".
Ref<NSArray> bvGetInstanceMethodsForClass(Class* cls);

}
