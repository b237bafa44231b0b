/*
 * Handles the first handshake step, in which the runner asks for client information and the state
 * answers and moves on. A timer is armed when the connection is established and cancelled once the
 * request is answered, the connection ends or fails, or the state itself ends. handleMessage picks
 * the protocol version, replies, and asks handshakeState2WithProtocolVersion for the next state,
 * passing on the identities held here. The transport matters throughout: over TCP the state
 * outlives a lost connection, while elsewhere the loss ends it.
 */
#include "BVRemoteAutomationHandshakeState1.h"

#include "BVJSONNumbers.h"
#include "BVRemoteAutomationProvider.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "UIDevice+Utility.h"
#include "UIDevice.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationHandshakeState1)

namespace {

bool isTCPTransport(NSObject* provider)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    return transport && transport->providerType() == BVRemoteAutomationProviderTypeSocketsServer;
}

// Property-list values (texts, numbers, dictionaries, arrays) as JSON.
nlohmann::json jsonFromPropertyList(NSObject* value)
{
    if (auto* text = objc_cast<NSString>(value))
        return text->UTF8String();
    if (auto* number = objc_cast<NSNumber>(value)) {
        // Booleans are tested first, since they are NSNumbers too and would otherwise go out as 1
        // or 0.
        if (number->isBoolean())
            return number->boolValue();
        double real = number->doubleValue();
        // Whole values are written as integers: 3.0 becomes 3, while 2.5 stays a real number.
        if (real == static_cast<double>(static_cast<long long>(real)))
            return static_cast<long long>(real);
        return real;
    }
    if (auto* dictionary = objc_cast<NSDictionary>(value)) {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& [key, item] : dictionary->entries()) {
            // JSON object keys must be texts, so entries with other keys are left out.
            if (auto* name = objc_cast<NSString>(key.get()))
                object[name->UTF8String()] = jsonFromPropertyList(item.get());
        }
        return object;
    }
    if (auto* array = objc_cast<NSArray>(value)) {
        nlohmann::json list = nlohmann::json::array();
        for (NSUInteger i = 0; i < array->count(); ++i)
            list.push_back(jsonFromPropertyList(array->objectAtIndex(i)));
        return list;
    }
    // Null and other types, such as dates or data, become JSON null.
    return nullptr;
}

// Accepts a JSON boolean or a non-zero number, so 1 counts as true. The text "true" does not, nor
// does null.
bool isTrue(const nlohmann::json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    return false;
}

}

BVRemoteAutomationHandshakeState1::BVRemoteAutomationHandshakeState1(std::string sharedKey, std::optional<std::string> resumeId, std::optional<std::string> messageId,
    std::optional<std::string> toId, bool takeScreenshot)
    : m_sharedKey(std::move(sharedKey))
    , m_resumeId(std::move(resumeId))
    , m_messageId(std::move(messageId))
    , m_toId(std::move(toId))
    , m_takeScreenshot(takeScreenshot)
{
}

BVRemoteAutomationHandshakeState1::~BVRemoteAutomationHandshakeState1()
{
    // The timeout block can outlive this object, and without the flag it would still close the
    // connection.
    cancelTimeout();
}

void BVRemoteAutomationHandshakeState1::describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState1>&)
{
}

// A fallback for subclasses to replace. It logs the object's runtime class and answers nil, so the
// handshake goes no further.
Ref<NSObject> BVRemoteAutomationHandshakeState1::handshakeState2WithProtocolVersion(long, const std::string&, const std::optional<std::string>&, const std::optional<std::string>&,
    const std::optional<std::string>&, bool, BVCrashReport*)
{
    NSLog("Error: %@ does not make a second handshake state.", std::string(isa()->name()));
    return nullptr;
}

// A request without "serverVersion" is taken as version 2. Versions 2 and 3 are kept, and any
// other number gives 3: both 1 and 7 are answered with 3.
long BVRemoteAutomationHandshakeState1::protocolVersionForRequest(const nlohmann::json& data)
{
    auto found = data.find("serverVersion");
    if (found == data.end())
        return 2;
    long version = BVLongFromJSONNumber(*found);
    return version == 2 || version == 3 ? version : 3;
}

nlohmann::json BVRemoteAutomationHandshakeState1::populateClientInfoResponseWithProtocolVersion(long protocolVersion) const
{
    return clientInfo(protocolVersion, m_sharedKey, m_resumeId);
}

nlohmann::json BVRemoteAutomationHandshakeState1::clientInfo(long protocolVersion, const std::string& sharedKey, const std::optional<std::string>& resumeId)
{
    nlohmann::json identity = { { "sharedKey", sharedKey } };
    // The key is left out altogether when there is nothing to resume, rather than sent empty or
    // null.
    if (resumeId)
        identity["resumeId"] = *resumeId;
    Ref<NSDictionary> platformInfo = platformInfoForAutomation(UIDevice::currentDevice());
    return {
        { "version", std::to_string(protocolVersion) },
        { "platformInfo", jsonFromPropertyList(platformInfo.get()) },
        { "capabilities", nlohmann::json::array({ BVHandshakeCapabilityAutomationExecutionAgent }) },
        { "identity", std::move(identity) },
    };
}

void BVRemoteAutomationHandshakeState1::armTimeout(NSObject* provider)
{
    // Each arming cancels the previous one and makes a new flag, so a block from an earlier
    // connection cannot cut off a later one.
    cancelTimeout();
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_timeoutCancelled = cancelled;
    // A queued block cannot be withdrawn, so cancelling just sets the flag it checks. The block
    // captures the flag and the provider but not this state, and it therefore keeps the provider
    // alive until the delay has passed, even when cancelled.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(kHandshakeTimeout * NSEC_PER_SEC)), dispatch_get_main_queue(), [cancelled, provider = Ref<NSObject>(provider)] {
        if (*cancelled)
            return;
        *cancelled = true;
        NSLog("Handshake timed out; closing the connection.");
        // Over TCP only this runner is cut off: the server keeps listening,
        // so a client that never speaks cannot switch the agent off.
        if (auto* server = objc_cast<BVSocketsServerRemoteAutomationProvider>(provider.get())) {
            server->closeConnection(true);
            return;
        }
        if (BVRemoteAutomationProvider* transport = BVAsProvider(provider.get()))
            transport->stop(false, true);
    });
}

void BVRemoteAutomationHandshakeState1::cancelTimeout()
{
    if (m_timeoutCancelled)
        *m_timeoutCancelled = true;
}

void BVRemoteAutomationHandshakeState1::endStateWithAutomationProvider(NSObject* provider)
{
    cancelTimeout();
    BVRemoteAutomationElevatedState::endStateWithAutomationProvider(provider);
}

Ref<NSObject> BVRemoteAutomationHandshakeState1::remoteAutomationProviderEstablishedConnection(NSObject* provider)
{
    armTimeout(provider);
    return BVRemoteAutomationElevatedState::remoteAutomationProviderEstablishedConnection(provider);
}

Ref<NSObject> BVRemoteAutomationHandshakeState1::handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply)
{
    const nlohmann::json& data = message->data();
    auto handshake = data.find("handshake");
    // Anything other than a handshake is refused with a reason, and the state stays. The timer
    // keeps running here and in the next branch, so such messages do not win the runner more time.
    if (handshake == data.end()) {
        reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVHandshakeCommandsRefusedReason));
        return itself();
    }
    if (!handshake->is_string() || handshake->get_ref<const std::string&>() != "hs_get_client_info") {
        NSLog("Unexpected handshake message.");
        return itself();
    }
    long version = protocolVersionForRequest(data);
    // Sent before the identities are cleared below, so the answer still offers the resume id this
    // state held, even to a runner that is not resuming.
    reply(populateClientInfoResponseWithProtocolVersion(version));
    auto resuming = data.find("isResuming");
    // Over TCP whichever runner connects may be a new one, so the old session's ids are kept only
    // if it says it is resuming. A missing "isResuming" counts as no. Other transports keep the
    // ids regardless, and the shared key stays in either case.
    if (isTCPTransport(provider) && !(resuming != data.end() && isTrue(*resuming))) {
        m_resumeId.reset();
        m_messageId.reset();
        m_toId.reset();
    }
    cancelTimeout();
    return handshakeState2WithProtocolVersion(version, m_sharedKey, m_resumeId, m_messageId, m_toId, m_takeScreenshot, nullptr);
}

Ref<NSObject> BVRemoteAutomationHandshakeState1::remoteAutomationProviderConnectionEnded(NSObject* provider)
{
    cancelTimeout();
    // Called for the notification it posts; its answer, to stay, is replaced by the one below.
    BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionEnded(provider);
    // The TCP server can take another runner, so the state waits for it, and the next connection
    // arms a new timeout. On other transports nil ends the machine.
    return isTCPTransport(provider) ? itself() : nullptr;
}

Ref<NSObject> BVRemoteAutomationHandshakeState1::remoteAutomationProviderConnectionFailed(NSObject* provider, int code)
{
    // The timeout belongs to the failed connection and must not run on into the next one.
    cancelTimeout();
    BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionFailed(provider, code);
    return isTCPTransport(provider) ? itself() : nullptr;
}
