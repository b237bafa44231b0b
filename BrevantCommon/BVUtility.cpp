/*
 * Hands out new UUID texts as string objects and registers generateUUID as a class method for
 * selector calls.
 */
#include "BVUtility.h"

#include "ClassBuilder.h"
#include "NSUUID.h"

OBJC_IMPLEMENT_CLASS(BVUtility)

Ref<NSString> BVUtility::generateUUID()
{
    return NSString::create(NSUUID::UUID()->UUIDString());
}

void BVUtility::describe(objc::ClassBuilder<BVUtility>& builder)
{
    builder.classMethod<&BVUtility::generateUUID>("generateUUID");
}
