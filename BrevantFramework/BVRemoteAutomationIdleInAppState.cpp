/*
 * Decides what a runner's message leads to while no command runs. A close command requests a
 * hand-off, another command starts a command state that keeps this object to return to, a
 * handshake is answered in place, and an error about a lost subscriber ends that subscription.
 * Recorded descriptors travel the other way, from remoteAutomationProvider to the subscribers.
 * Key, agent id and pending hand-off live here because they must outlast single commands; the
 * hand-off is carried out when the connection ends or the provider stops.
 */
#include "BVRemoteAutomationIdleInAppState.h"

#include "BVAutomationHandler.h"
#include "BVElement.h"
#include "BVElementsHelper.h"
#include "BVJSONCoder.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationHandshakeState1.h"
#include "BVRemoteAutomationHandshakeState2.h"
#include "BVRemoteAutomationCommandState.h"
#include "BVRemoteAutomationProvider.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationIdleInAppState)

namespace {

bool isCloseCommand(const std::string& name)
{
    return name == "ios.close" || name == "ctrl.close" || name == "coreApi.endExecution";
}

}

BVRemoteAutomationIdleInAppState::BVRemoteAutomationIdleInAppState(long protocolVersion, std::string sharedKey, std::optional<std::string> agentId, bool suspendOnCrash)
    : m_protocolVersion(protocolVersion)
    , m_sharedKey(std::move(sharedKey))
    , m_agentId(std::move(agentId))
    , m_suspendOnCrash(suspendOnCrash)
{
}

BVRemoteAutomationIdleInAppState::~BVRemoteAutomationIdleInAppState() = default;

void BVRemoteAutomationIdleInAppState::describe(objc::ClassBuilder<BVRemoteAutomationIdleInAppState>&)
{
}

void BVRemoteAutomationIdleInAppState::beginStateWithAutomationProvider(const BVProviderRef&)
{
    // Posted whenever this state begins, with the state itself as the notification's object.
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionEstablishedNotification, this);
}

Ref<NSObject> BVRemoteAutomationIdleInAppState::handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply)
{
    const nlohmann::json& data = message->data();
    auto command = data.find("cmd");
    if (command != data.end()) {
        // A "cmd" that is not a string, such as 5, also starts a command state, so it is the
        // dispatcher that answers it.
        if (!command->is_string() || !isCloseCommand(command->get_ref<const std::string&>()))
            return make<BVRemoteAutomationCommandState>(m_protocolVersion, Ref<BVRemoteAutomationMessage>(message), Ref<BVRemoteAutomationIdleInAppState>(this), m_suspendOnCrash);
        // The state does not change here. A prepared hand-off waits in m_handOff until one of the
        // provider callbacks below carries it out.
        m_handOff.request(provider, m_sharedKey, m_agentId, message, m_protocolVersion, reply);
        return itself();
    }
    auto error = data.find("error");
    if (error == data.end() && isHandshakeMessage(message)) {
        answerHandshake(message, reply);
        return itself();
    }
    if (error == data.end() || !error->is_object())
        return itself();
    auto code = error->find("code");
    // Compared as a double, so a runner may send the code as an integer or as a floating-point
    // number.
    if (code == error->end() || !code->is_number() || code->get<double>() != double(BVRunnerErrorSubscriberGone))
        return itself();
    const auto& answered = message->responseToMessageId();
    if (!answered)
        return itself();
    Ref<BVRemoteAutomationStateMachine> machine = this->machine();
    // The error names the notification it answers, not the subscriber. If notification 12 went to
    // subscriber "a", an error in response to 12 finds it in the stash, and its toId gives "a" to
    // unsubscribe. If the stash no longer has it, nothing is unsubscribed.
    Ref<BVRemoteAutomationMessage> notification = machine ? machine->messageStash()->pullMessageWithId(BVRemoteAutomationMessage::identifierText(*answered)) : nullptr;
    if (notification && notification->toId())
        Brevant::sharedBrevant()->unsubscribe(BVRemoteAutomationMessage::identifierText(*notification->toId()));
    return itself();
}

bool BVRemoteAutomationIdleInAppState::isHandshakeMessage(BVRemoteAutomationMessage* message)
{
    const nlohmann::json& data = message->data();
    // A message that also has a command or an error is not a handshake, so it cannot slip past the
    // handling of those.
    return data.contains("handshake") && !data.contains("cmd") && !data.contains("error");
}

void BVRemoteAutomationIdleInAppState::answerHandshake(BVRemoteAutomationMessage* message, const BVReply& reply)
{
    const nlohmann::json& data = message->data();
    // Callers must have checked isHandshakeMessage first: on const JSON this operator requires the
    // key to exist.
    const nlohmann::json& step = data["handshake"];
    if (step == "hs_get_client_info") {
        // A connection that is already open resumes nothing.
        long version = BVRemoteAutomationHandshakeState1::protocolVersionForRequest(data);
        reply(BVRemoteAutomationHandshakeState1::clientInfo(version, m_sharedKey, std::nullopt));
        // Only an offer so far. m_protocolVersion keeps its old value until the runner accepts.
        m_offeredProtocolVersion = version;
        return;
    }
    // An acceptance without a preceding offer on this connection changes nothing and is logged as
    // unexpected.
    if (step == "hs_accepted" && m_offeredProtocolVersion) {
        BVRemoteAutomationHandshakeState2::Acceptance accepted = BVRemoteAutomationHandshakeState2::acceptanceFromData(data);
        // The exchange uses up the offer, so a second "hs_accepted" needs a new
        // "hs_get_client_info" before it counts.
        m_protocolVersion = *std::exchange(m_offeredProtocolVersion, std::nullopt);
        m_agentId = std::move(accepted.agentId);
        m_suspendOnCrash = accepted.suspendOnCrash;
        NSLog("A runner shook hands again; agent id %@.", m_agentId.value_or(std::string()));
        return;
    }
    NSLog("Unexpected handshake message.");
}

Ref<NSObject> BVRemoteAutomationIdleInAppState::remoteAutomationProviderConnectionEnded(const BVProviderRef& provider)
{
    // A handshake half done by a runner that left binds no later one.
    m_offeredProtocolVersion.reset();
    // Covers a close asked for while idle as well as one that a command state passed on through
    // setPendingHandOff.
    m_handOff.carryOut(provider);
    return itself();
}

Ref<NSObject> BVRemoteAutomationIdleInAppState::remoteAutomationProviderDidStop(const BVProviderRef& provider)
{
    // Carried out before the base class reacts to the stop, as in the command state.
    m_handOff.carryOut(provider);
    return BVRemoteAutomationElevatedState::remoteAutomationProviderDidStop(provider);
}

nlohmann::json BVRemoteAutomationIdleInAppState::descriptorRecordedPayload(NSObject* descriptor, NSObject* element)
{
    std::string name;
    // The name stays empty for a null descriptor or a class without a command name.
    if (Ref<NSString> text = BVAutomationHandler::commandNameOfClass(descriptor ? descriptor->isa() : nullptr))
        name = text->UTF8String();
    // A descriptor that yields no JSON is sent with empty params, so the payload keeps its shape.
    nlohmann::json params = BVJSONCoder::jsonForObject(descriptor).value_or(nlohmann::json::object());
    // An element without a hash gets the hash of no paths, as an element
    // listing of an empty screen does.
    auto* recorded = objc_cast<BVElement>(element);
    std::string navHash = recorded && recorded->navHash() ? std::string(recorded->navHash()->UTF8String()) : BVElementsHelper::navHashOfPaths({});
    return {
        { "cmd", BVDescriptorRecordedCommand },
        { "params", { { "descriptor", { { "cmd", std::move(name) }, { "params", std::move(params) } } }, { "navHash", std::move(navHash) } } },
    };
}

Ref<NSObject> BVRemoteAutomationIdleInAppState::remoteAutomationProvider(const BVProviderRef& provider, NSObject* descriptor, NSObject* element)
{
    std::vector<std::string> subscribers = Brevant::sharedBrevant()->subscribers();
    // Leaves early so that no descriptor is encoded when nobody listens.
    if (subscribers.empty())
        return itself();
    BVRemoteAutomationProvider* transport = provider.get();
    Ref<BVRemoteAutomationStateMachine> machine = this->machine();
    nlohmann::json payload = descriptorRecordedPayload(descriptor, element);
    for (const auto& subscriber : subscribers) {
        // Every subscriber gets a message of its own around the same payload, so an error answer
        // can be traced to one subscriber.
        Ref<BVRemoteAutomationMessage> notification = BVRemoteAutomationMessage::messageToId(subscriber, payload);
        // Stashed before it is sent: the runner's error may come back at once, and handleMessage
        // needs the stashed message to find the subscriber.
        if (machine)
            machine->messageStash()->stashMessage(notification.get(), BVDescriptorRecordedStashTimeout);
        if (transport)
            transport->sendMessage(notification->stringValue());
    }
    return itself();
}
