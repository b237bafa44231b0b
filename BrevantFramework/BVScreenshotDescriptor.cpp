/*
 * Names a command without parameters and replaces performOperation outright: the base version is
 * not called, and the one result given is the standard success.
 */
#include "BVScreenshotDescriptor.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVScreenshotDescriptor)

Ref<NSString> BVScreenshotDescriptor::cmd()
{
    return NSString::create("coreApi.screenshot");
}

Ref<NSArray> BVScreenshotDescriptor::requiredParams()
{
    return NSArray::array();
}

bool BVScreenshotDescriptor::performOperation(nlohmann::json& outResult)
{
    outResult = buildSuccessResult();
    return true;
}

void BVScreenshotDescriptor::describe(objc::ClassBuilder<BVScreenshotDescriptor>& builder)
{
    builder.classMethod<&BVScreenshotDescriptor::cmd>("cmd");
    builder.classMethod<&BVScreenshotDescriptor::requiredParams>("requiredParams");
}
