#include "BVAutomationHandler.h"

#include "BVJSONCoder.h"
#include "BVRemoteAutomationMessage.h"
#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(BVAutomationHandler)

bool BVAutomationHandler::requiredParamsExist(Class* cls, const nlohmann::json& params, std::string* failedParam)
{
    Ref<NSArray> required = msgSend<Ref<NSArray>>(cls, "requiredParams"_sel);
    if (!required)
        return true;
    for (const auto& entry : *required) {
        auto* name = objc_cast<NSString>(entry.get());
        if (!name)
            continue;
        if (!params.is_object() || !params.contains(name->UTF8String())) {
            if (failedParam)
                *failedParam = name->UTF8String();
            return false;
        }
    }
    return true;
}

nlohmann::json BVAutomationHandler::buildSuccessResult() const
{
    return BVRemoteAutomationMessage::successPayloadWithParams();
}

nlohmann::json BVAutomationHandler::buildSuccessResultWithCustomParams(nlohmann::json params) const
{
    return BVRemoteAutomationMessage::successPayloadWithParams(std::move(params));
}

nlohmann::json BVAutomationHandler::buildFailureResultWithReason(std::string_view reason) const
{
    return BVRemoteAutomationMessage::failurePayloadWithReason(reason);
}

nlohmann::json BVAutomationHandler::failedQueryResult() const
{
    return buildFailureResultWithReason("Query failed: control not found.");
}

nlohmann::json BVAutomationHandler::execute(BVRemoteAutomationMessage*)
{
    nlohmann::json payload;
    bool succeeded = performOperation(payload);
    if (succeeded && payload.is_null())
        payload = buildSuccessResult();
    return payload;
}

bool BVAutomationHandler::performOperation(nlohmann::json& outResult)
{
    outResult = buildFailureResultWithReason("performOperation not implemented.");
    return false;
}

void BVAutomationHandler::initWithJSONCoder(BVJSONCoder* coder)
{
    m_takeScreenshot = coder->decodeBoolForKey("screenshot");
}

void BVAutomationHandler::encodeWithJSONCoder(BVJSONCoder*)
{
}

void BVAutomationHandler::describe(objc::ClassBuilder<BVAutomationHandler>& builder)
{
    builder.adopts<BVJSONCoding>();
    builder.classMethod<&BVAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVAutomationHandler::requiredParams>("requiredParams");
    builder.classMethod<&BVAutomationHandler::requiredParamsExist>("requiredParamsExist:failedParam:");
}
