/*
 * Turns a command message into a JSON result payload. handleMessage moves the work to a background
 * queue, payloadForMessage converts whatever is thrown into a failure payload, and runCommand does
 * the actual steps: name, handler class, required parameters, decoding, execution. A step that
 * fails returns its failure payload at once, so the later steps can rely on the earlier ones.
 */
#include "BVAutomation.h"

#include "BVAutomationHandler.h"
#include "BVJSONCoder.h"
#include "BVJSONSerialization.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSLog.h"

#include <exception>

OBJC_IMPLEMENT_CLASS(BVAutomation)

namespace {

// The result points into `object` and is valid only while that lives. A key whose value is JSON
// null is still found, so a "cmd" of null is looked up under the name "null" rather than reported
// as absent.
const nlohmann::json* memberOf(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

nlohmann::json failure(const std::string& reason)
{
    return BVRemoteAutomationMessage::failurePayloadWithReason(reason, std::nullopt);
}

std::string notRecognized(const std::string& name)
{
    return objc::format("'%@' is not a recognized automation command.", name);
}

}

void BVAutomation::addAutomationHandlerMappings(std::shared_ptr<const HandlerMappings> mappings, long priority)
{
    if (!mappings)
        return;
    m_handlerMappingGroups.addGroup(std::move(mappings), priority);
}

void BVAutomation::addAutomationHandlerMappings(HandlerMappings mappings, long priority)
{
    addAutomationHandlerMappings(std::make_shared<const HandlerMappings>(std::move(mappings)), priority);
}

Class* BVAutomation::automationHandlerClassForType(std::string_view name) const
{
    // Null from the lambda means the group lacks the name. The map's transparent comparison lets
    // the string_view be looked up without building a string.
    return m_handlerMappingGroups.firstMatch([name](const std::shared_ptr<const HandlerMappings>& group) -> Class* {
        auto found = group->find(name);
        return found == group->end() ? nullptr : found->second;
    });
}

void BVAutomation::handleMessage(BVReply reply)
{
    // The block holds its own reference, so this object lives until the reply has been made, even
    // if the caller lets go of it at once.
    Ref<BVAutomation> protector(this);
    executeBlockInBackground([protector, reply = std::move(reply)] {
        nlohmann::json payload = protector->payloadForMessage(reply.request());
        // The command has already run at this point; without a callback only the answer is
        // dropped.
        if (!reply)
            return;
        // An exception from the callback is stopped here, apart from those of the command, so it
        // neither leaves the queue's block nor leads to a second reply.
        try {
            reply(std::move(payload));
        } catch (const std::exception& exception) {
            NSLog("BVAutomation - reply callback raised: %@", exception.what());
        } catch (...) {
            NSLog("BVAutomation - reply callback raised an unknown exception");
        }
    });
}

nlohmann::json BVAutomation::payloadForMessage(BVRemoteAutomationMessage* message) const
{
    std::string reason;
    try {
        return runCommand(message);
    } catch (const NSException& exception) {
        reason = objc::format("An exception was raised while executing the command: %@: %@", exception.name(), exception.reason());
    } catch (const std::exception& exception) {
        reason = objc::format("An exception was raised while executing the command: %@", exception.what());
    } catch (...) {
        reason = "An unknown exception was raised while executing the command.";
    }
    NSLog("BVAutomation - handleMessage: %@", reason);
    return failure(reason);
}

nlohmann::json BVAutomation::runCommand(BVRemoteAutomationMessage* message) const
{
    // The shared null value lets `data` be a reference in both cases; a null message then ends as
    // one without a command.
    static const nlohmann::json nothing;
    const nlohmann::json& data = message ? message->data() : nothing;
    const nlohmann::json* command = memberOf(data, "cmd");
    if (!command)
        return failure("The received message did not contain a command.");
    // A "cmd" that is not text goes by its compact JSON text (5 is "5"); a
    // "params" of the wrong kind counts as absent.
    const std::string name = command->is_string() ? command->get<std::string>() : bvWriteJSON(*command);

    Class* handlerClass = automationHandlerClassForType(name);
    if (!handlerClass)
        return failure(notRecognized(name));

    const nlohmann::json* params = memberOf(data, "params");
    if (params && !params->is_object())
        params = nullptr;
    std::string missing;
    // Absent params are passed as JSON null, which lacks every name. A command that requires
    // something therefore fails here, and one that requires nothing goes on.
    if (!msgSend<bool>(handlerClass, "requiredParamsExist:failedParam:"_sel, params ? *params : nothing, &missing))
        return failure(objc::format("Missing required parameter: %@.", missing));

    // Here absent params stay a null pointer. An object that is not a BVAutomationHandler is
    // reported like an unknown name.
    Ref<BVAutomationHandler> handler = objc_cast<BVAutomationHandler>(BVJSONCoder::objectOfType(handlerClass, params));
    if (!handler)
        return failure(notRecognized(name));
    nlohmann::json payload = handler->execute(message);
    // An operation may set any JSON value, but callers are promised an object.
    if (!payload.is_object())
        return failure("The command did not produce a result.");
    return payload;
}

void BVAutomation::executeBlockInBackground(std::function<void()> block)
{
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), std::move(block));
}
