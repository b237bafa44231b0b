/*
 * Answers "ctrl.subscribe" by passing the sender's id to the shared Brevant object. A missing
 * message, a missing or non-text id and a refused subscription all give the same failure reply.
 */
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
    // Subscribers are runner ids as text; any other kind counts as none.
    const nlohmann::json* runnerId = message && message->fromId() ? &*message->fromId() : nullptr;
    // The kind is tested before get, which throws on a JSON value that is not a string. An id sent
    // as the number 7 thus ends in the failure reply, not in an exception.
    if (runnerId && runnerId->is_string() && Brevant::sharedBrevant()->subscribe(runnerId->get<std::string>()))
        return buildSuccessResult();
    return buildFailureResultWithReason("Unable to subscribe.");
}

void BVSubscribeAutomationHandler::describe(objc::ClassBuilder<BVSubscribeAutomationHandler>& builder)
{
    builder.classMethod<&BVSubscribeAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVSubscribeAutomationHandler::requiredParams>("requiredParams");
}
