/*
 * Gathers a descriptor for each named property the type declares, skipping those with an empty
 * name; a null type leaves the list empty.
 */
#include "BVUtility+Private.h"

#include "BVProperty.h"
#include "Class.h"

namespace Private {

Ref<NSArray> propertiesForType(const Class* type)
{
    std::vector<Ref<NSObject>> properties;
    if (type) {
        for (const objc::Property& property : type->properties()) {
            if (!property.name.empty())
                properties.push_back(BVProperty::propertyWithName(property.name, type));
        }
    }
    return NSArray::arrayWithObjects(std::move(properties));
}

}
