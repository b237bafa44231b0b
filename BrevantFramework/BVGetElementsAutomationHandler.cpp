/*
 * Answers the command with the elements and the navigation hash of a single walk, so both describe
 * the same screen. The elements stay JSON text: execute passes the writer's content into the
 * result as a fragment, with no parsing in between.
 */
#include "BVGetElementsAutomationHandler.h"

#include "BVElementsHelper.h"
#include "BVJSONSerialization.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVGetElementsAutomationHandler)

Ref<NSString> BVGetElementsAutomationHandler::cmd()
{
    return NSString::create("ctrl.getElements");
}

nlohmann::json BVGetElementsAutomationHandler::execute(BVRemoteAutomationMessage*)
{
    BVJSONWriter elements;
    std::string hash;
    BVElementsHelper::writeElements(elements, &hash);
    return buildSuccessResultWithCustomParams({ { "elements", elements.takeFragment() }, { "navHash", std::move(hash) } });
}

void BVGetElementsAutomationHandler::describe(objc::ClassBuilder<BVGetElementsAutomationHandler>& builder)
{
    builder.classMethod<&BVGetElementsAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVGetElementsAutomationHandler::requiredParams>("requiredParams");
}
