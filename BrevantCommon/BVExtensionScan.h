#pragma once

#include "NSLog.h"
#include "NSString.h"
#include "Runtime.h"

#include <vector>

// Calls visit(extension) with a fresh instance of every class in `classes`
// that itself declares protocol P (inherited adoption does not count),
// logging "Loading Extension: %@" for each.
template<typename P, typename Visit>
void forEachDeclaredExtension(const std::vector<Class*>& classes, Visit&& visit)
{
    Protocol* protocol = P::protocol();
    if (!protocol)
        return;
    for (Class* cls : classes) {
        if (!class_conformsToProtocol(cls, protocol))
            continue;
        NSLog("Loading Extension: %@", NSString::create(cls->name()));
        Ref<NSObject> instance = cls->createInstance();
        if (auto* extension = dynamic_cast<P*>(instance.get()))
            visit(*extension);
    }
}
