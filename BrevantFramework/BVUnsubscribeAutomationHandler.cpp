#include "BVUnsubscribeAutomationHandler.h"

#include "BVRemoteAutomationMessage.h"
#include "Brevant.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVUnsubscribeAutomationHandler)

Ref<NSString> BVUnsubscribeAutomationHandler::cmd()
{
    return NSString::create("ctrl.unsubscribe");
}

nlohmann::json BVUnsubscribeAutomationHandler::execute(BVRemoteAutomationMessage* message)
{
    const auto& runnerId = message ? message->fromId() : std::nullopt;
    if (runnerId && Brevant::sharedBrevant()->unsubscribe(*runnerId))
        return buildSuccessResult();
    return buildFailureResultWithReason("Unable to unsubscribe.");
}

void BVUnsubscribeAutomationHandler::describe(objc::ClassBuilder<BVUnsubscribeAutomationHandler>& builder)
{
    builder.classMethod<&BVUnsubscribeAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVUnsubscribeAutomationHandler::requiredParams>("requiredParams");
}
