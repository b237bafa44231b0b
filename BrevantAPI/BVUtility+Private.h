#pragma once

#include "NSArray.h"

// Class methods of the BVUtility(Private) category.
namespace Private {
// A property descriptor for each of the class's own declared properties (not
// its superclasses'), in the runtime's order.
Ref<NSArray> propertiesForType(const Class* type);
}
