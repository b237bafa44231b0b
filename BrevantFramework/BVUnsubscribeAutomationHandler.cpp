/*
 * Answers a runner's request to stop receiving recordings by passing its sender id to the hub and
 * turning the hub's yes or no into a success or failure result.
 */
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
    // Subscribers are runner ids as text; any other kind counts as none.
    const nlohmann::json* runnerId = message && message->fromId() ? &*message->fromId() : nullptr;
    // The checks run left to right, so the id is read as text only once it is known to be a
    // string. The hub returns false for a runner not on its list, so a repeated unsubscribe gets
    // the failure result.
    if (runnerId && runnerId->is_string() && Brevant::sharedBrevant()->unsubscribe(runnerId->get<std::string>()))
        return buildSuccessResult();
    return buildFailureResultWithReason("Unable to unsubscribe.");
}

void BVUnsubscribeAutomationHandler::describe(objc::ClassBuilder<BVUnsubscribeAutomationHandler>& builder)
{
    builder.classMethod<&BVUnsubscribeAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVUnsubscribeAutomationHandler::requiredParams>("requiredParams");
}
