/*
 * Builds the ready-made error for a command that cannot be unarchived, with its text under
 * NSLocalizedDescriptionKey, and registers the maker as a class method.
 */
#include "BVError.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVError)

Ref<NSError> BVError::errorForUnableToDeserializeCommand()
{
    auto info = NSMutableDictionary::dictionary();
    info->setObject("Unable to deserialize command."_ns, NSLocalizedDescriptionKey);
    return NSError::errorWithDomain(BVErrorDomain, BVErrorCodeUnableToDeserializeCommand, info);
}

void BVError::describe(objc::ClassBuilder<BVError>& builder)
{
    builder.classMethod<&BVError::errorForUnableToDeserializeCommand>("errorForUnableToDeserializeCommand");
}
