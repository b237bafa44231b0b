#include "BVSubscribeAutomationHandler.h"

#include "BVRemoteAutomationMessage.h"
#include "Brevant.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSubscribeAutomationHandler)

Ref<NSString> BVSubscribeAutomationHandler::cmd()
{
    return NSString::create("ctrl.subscribe");
}

nlohmann::json BVSubscribeAutomationHandler::execute(BVRemoteAutomationMessage* message)
{
    const auto& runnerId = message ? message->fromId() : std::nullopt;
    if (runnerId && Brevant::sharedBrevant()->subscribe(*runnerId))
        return buildSuccessResult();
    return buildFailureResultWithReason("Unable to subscribe.");
}

void BVSubscribeAutomationHandler::describe(objc::ClassBuilder<BVSubscribeAutomationHandler>& builder)
{
    builder.classMethod<&BVSubscribeAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVSubscribeAutomationHandler::requiredParams>("requiredParams");
}
