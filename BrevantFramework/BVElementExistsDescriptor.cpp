/*
 * Answers whether a view can be found by overriding the whole element pipeline, so none of the
 * base class's checks or scrolling apply.
 */
#include "BVElementExistsDescriptor.h"

#include "BVQuery.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVElementExistsDescriptor)

Ref<NSString> BVElementExistsDescriptor::cmd()
{
    return NSString::create("ios.elementExists");
}

Ref<NSArray> BVElementExistsDescriptor::requiredParams()
{
    return NSArray::array();
}

bool BVElementExistsDescriptor::performOperation(nlohmann::json& outResult)
{
    Ref<BVQuery> found = query() ? query()->execute() : nullptr;
    // A query result without a view counts as not existing, as does a missing query.
    bool exists = found && found->view();
    outResult = buildSuccessResultWithCustomParams({ { "exists", exists } });
    return true;
}

void BVElementExistsDescriptor::describe(objc::ClassBuilder<BVElementExistsDescriptor>& builder)
{
    builder.classMethod<&BVElementExistsDescriptor::cmd>("cmd");
    builder.classMethod<&BVElementExistsDescriptor::requiredParams>("requiredParams");
}
