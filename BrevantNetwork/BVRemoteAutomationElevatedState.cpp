/*
 * Gives the connection states their shared default behaviour. Each event method answers the state
 * to be in next: itself to stay, a new state to move on, or nil to end. Received text is parsed
 * into a message, paired with a reply bound to the asking connection, and passed to handleMessage,
 * which subclasses override. Ended and failed connections are also announced as notifications, so
 * an override that still wants those has to call the base method.
 */
#include "BVRemoteAutomationElevatedState.h"

#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationStoppingState.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationElevatedState)

void BVRemoteAutomationElevatedState::describe(objc::ClassBuilder<BVRemoteAutomationElevatedState>& b)
{
    b.adopts<BVRemoteAutomationState>();
}

// Empty, because the base keeps nothing that needs setting up or tearing down per state.
void BVRemoteAutomationElevatedState::beginStateWithAutomationProvider(const BVProviderRef&)
{
}

void BVRemoteAutomationElevatedState::endStateWithAutomationProvider(const BVProviderRef&)
{
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderEstablishedConnection(const BVProviderRef&)
{
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProvider(const BVProviderRef& provider, NSString* message)
{
    // A null message is treated as empty text and goes through the same parse.
    std::string_view text = message ? std::string_view(message->UTF8String()) : std::string_view();
    Ref<BVRemoteAutomationMessage> request = BVRemoteAutomationMessage::messageWithJSONString(text);
    // Text that does not parse is logged as an excerpt and gets no reply; the state stays.
    if (!request) {
        NSLog("Invalid message received: %@", BVRemoteAutomationStateMachine::logExcerpt(text));
        return itself();
    }
    // An answer goes back only to the runner that asked.
    BVRemoteAutomationProvider* transport = provider.get();
    // Read now rather than when the reply is sent: if another runner has connected in between, a
    // late answer still names the connection that asked. Without a provider the number is 0.
    uint64_t connection = transport ? transport->currentConnection() : 0;
    BVReply reply(request, [provider, connection](BVRemoteAutomationMessage* answered, nlohmann::json payload) {
        // The provider is looked up again when the reply runs, and a missing one means nothing is
        // sent.
        if (BVRemoteAutomationProvider* transport = provider.get())
            transport->sendMessageOnConnection(answered->responseStringWithPayload(payload), connection);
    });
    return handleMessage(request.get(), provider, std::move(reply));
}

Ref<NSObject> BVRemoteAutomationElevatedState::handleMessage(BVRemoteAutomationMessage*, const BVProviderRef&, BVReply)
{
    // The reply is left unused here, so a valid message gets no answer unless a subclass gives
    // one.
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionEnded(const BVProviderRef&)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionEndedNotification, this);
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionFailed(const BVProviderRef&, int code)
{
    // Observers find the failure code as an unsigned number under "error".
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("error"), NSNumber::numberWith(static_cast<unsigned>(code)) } });
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionFailedNotification, this, userInfo.get());
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderWillStop(const BVProviderRef&)
{
    return make<BVRemoteAutomationStoppingState>();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderDidStop(const BVProviderRef&)
{
    return nullptr;
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProvider(const BVProviderRef&, NSObject*, NSObject*)
{
    return itself();
}
