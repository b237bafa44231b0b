/*
 * Turns the runner's verdict on the handshake into the next state object, which each handler
 * returns. An acceptance goes on to the hook a subclass overrides, while an error message keeps
 * this same state and leaves a prepared notification in m_handshakeFailedNotification. Once the
 * connection ends or fails, that notification is posted and cleared, and the kind of transport
 * decides whether a fresh first state follows. The manager listens for the notification and
 * translates its code for the host.
 */
#include "BVRemoteAutomationHandshakeState2.h"

#include "BVCrashReport.h"
#include "BVJSONNumbers.h"
#include "BVRemoteAutomationHandshakeState1.h"
#include "BVRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationHandshakeState2)

namespace {

bool isTCPTransportProvider(NSObject* provider)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    return transport && transport->providerType() == BVRemoteAutomationProviderTypeSocketsServer;
}

}

BVRemoteAutomationHandshakeState2::BVRemoteAutomationHandshakeState2(long protocolVersion, std::string sharedKey, std::optional<std::string> resumeId,
    std::optional<std::string> messageId, std::optional<std::string> toId, bool takeScreenshot, Ref<BVCrashReport> crashReport)
    : m_protocolVersion(protocolVersion)
    , m_sharedKey(std::move(sharedKey))
    , m_resumeId(std::move(resumeId))
    , m_messageId(std::move(messageId))
    , m_toId(std::move(toId))
    , m_takeScreenshot(takeScreenshot)
    , m_crashReport(std::move(crashReport))
{
}

BVRemoteAutomationHandshakeState2::~BVRemoteAutomationHandshakeState2() = default;

void BVRemoteAutomationHandshakeState2::describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState2>&)
{
}

// m_crashReport is a Ref<NSObject>, as the header only forward-declares BVCrashReport. The
// returned pointer is borrowed; this state keeps the reference.
BVCrashReport* BVRemoteAutomationHandshakeState2::crashReport() const
{
    return objc_cast<BVCrashReport>(m_crashReport.get());
}

Ref<NSObject> BVRemoteAutomationHandshakeState2::handshakeAcceptedFromProvider(NSObject*, const std::optional<std::string>&, bool)
{
    NSLog("Error: %@ does not say what follows an accepted handshake.", std::string(isa()->name()));
    return nullptr;
}

// The state made here has an empty shared key and no resume data, so nothing of the failed attempt
// carries over.
Ref<NSObject> BVRemoteAutomationHandshakeState2::handshakeState1()
{
    return make<BVRemoteAutomationHandshakeState1>();
}

BVRemoteAutomationHandshakeState2::Acceptance BVRemoteAutomationHandshakeState2::acceptanceFromData(const nlohmann::json& data)
{
    Acceptance accepted;
    // An "id" that is missing or not text counts as absent.
    auto id = data.find("id");
    if (id != data.end() && id->is_string())
        accepted.agentId = id->get<std::string>();
    auto config = data.find("config");
    if (config != data.end() && config->is_object()) {
        auto flag = config->find("suspendOnCrash");
        // Only a boolean or a number can change the default of true: 0 gives false, 0.5 gives
        // true, and a string or null leaves it alone.
        if (flag != config->end()) {
            if (flag->is_boolean())
                accepted.suspendOnCrash = flag->get<bool>();
            else if (flag->is_number())
                accepted.suspendOnCrash = flag->get<double>() != 0;
        }
    }
    return accepted;
}

// The result is also an index into the manager's handshake error table, so both must change
// together: 151 gives 2, and entry 2 there is BVRemoteAutomationErrorHandshake151.
BVHandshakeFailureCode BVRemoteAutomationHandshakeState2::handshakeFailureForRunnerCode(long code)
{
    switch (code) {
    case 180:
        return BVHandshakeFailureCode180;
    case 151:
        return BVHandshakeFailureCode151;
    case 152:
        return BVHandshakeFailureCode152;
    default:
        return BVHandshakeFailureOther;
    }
}

Ref<NSObject> BVRemoteAutomationHandshakeState2::handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply)
{
    const nlohmann::json& data = message->data();
    // On JSON that is not an object, find() returns end(), so such a message falls through to the
    // refusal at the bottom.
    auto handshake = data.find("handshake");
    if (handshake != data.end()) {
        // The type test has to come first, because get_ref throws on a value that is not a string.
        if (!handshake->is_string() || handshake->get_ref<const std::string&>() != "hs_accepted") {
            NSLog("Unexpected handshake message.");
            return handshakeState1();
        }
        Acceptance accepted = acceptanceFromData(data);
        return handshakeAcceptedFromProvider(provider, accepted.agentId, accepted.suspendOnCrash);
    }
    auto error = data.find("error");
    if (error != data.end()) {
        // An error that is not an object, or has no code, keeps 0 and is reported as
        // BVHandshakeFailureOther with an empty description.
        long code = 0;
        std::string description;
        if (error->is_object()) {
            auto codeValue = error->find("code");
            if (codeValue != error->end())
                code = BVLongFromJSONNumber(*codeValue);
            auto text = error->find("description");
            if (text != error->end() && text->is_string())
                description = text->get<std::string>();
        }
        auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({
            { NSString::create("error"), NSNumber::numberWith(static_cast<unsigned>(handshakeFailureForRunnerCode(code))) },
            { NSString::create("errorDescription"), NSString::create(description) },
        });
        // Held rather than posted; a second error message before the connection goes away replaces
        // the first.
        m_handshakeFailedNotification = NSNotification::notificationWithName(kBVRemoteAutomationHandshakeFailedNotification, nullptr, userInfo.get());
        return itself();
    }
    reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVHandshakeCommandsRefusedReason));
    return handshakeState1();
}

void BVRemoteAutomationHandshakeState2::postHandshakeFailure()
{
    // The exchange empties the field before posting, so a repeated or nested call finds nothing
    // left to post.
    if (Ref<NSNotification> failure = std::exchange(m_handshakeFailedNotification, nullptr))
        NSNotificationCenter::defaultCenter()->postNotification(failure);
}

Ref<NSObject> BVRemoteAutomationHandshakeState2::afterConnectionLoss(NSObject* provider)
{
    return isTCPTransportProvider(provider) ? handshakeState1() : nullptr;
}

Ref<NSObject> BVRemoteAutomationHandshakeState2::remoteAutomationProviderConnectionEnded(NSObject* provider)
{
    BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionEnded(provider);
    postHandshakeFailure();
    return afterConnectionLoss(provider);
}

Ref<NSObject> BVRemoteAutomationHandshakeState2::remoteAutomationProviderConnectionFailed(NSObject* provider, int code)
{
    // A held runner error takes precedence: the loss is handled as a normal end, which posts that
    // error, and the transport's own code is dropped.
    if (m_handshakeFailedNotification)
        return remoteAutomationProviderConnectionEnded(provider);
    BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionFailed(provider, code);
    return afterConnectionLoss(provider);
}
