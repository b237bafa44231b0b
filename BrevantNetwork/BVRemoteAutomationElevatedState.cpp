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

void BVRemoteAutomationElevatedState::beginStateWithAutomationProvider(NSObject*)
{
}

void BVRemoteAutomationElevatedState::endStateWithAutomationProvider(NSObject*)
{
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderEstablishedConnection(NSObject*)
{
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProvider(NSObject* provider, NSString* message)
{
    std::string_view text = message ? std::string_view(message->UTF8String()) : std::string_view();
    Ref<BVRemoteAutomationMessage> request = BVRemoteAutomationMessage::messageWithJSONString(text);
    if (!request) {
        NSLog("Invalid message received: %@", BVRemoteAutomationStateMachine::logExcerpt(text));
        return itself();
    }
    // An answer goes back only to the runner that asked.
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    uint64_t connection = transport ? transport->currentConnection() : 0;
    BVReply reply(request, [provider = Ref<NSObject>(provider), connection](BVRemoteAutomationMessage* answered, nlohmann::json payload) {
        Ref<BVRemoteAutomationMessage> response = answered->generateResponseWithPayload(std::move(payload));
        if (BVRemoteAutomationProvider* transport = BVAsProvider(provider.get()))
            transport->sendMessageOnConnection(response->stringValue(), connection);
    });
    return handleMessage(request.get(), provider, std::move(reply));
}

Ref<NSObject> BVRemoteAutomationElevatedState::handleMessage(BVRemoteAutomationMessage*, NSObject*, BVReply)
{
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionEnded(NSObject*)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionEndedNotification, this);
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderConnectionFailed(NSObject*, int code)
{
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("error"), NSNumber::numberWith(static_cast<unsigned>(code)) } });
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionFailedNotification, this, userInfo.get());
    return itself();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderWillStop(NSObject*)
{
    return make<BVRemoteAutomationStoppingState>();
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProviderDidStop(NSObject*)
{
    return nullptr;
}

Ref<NSObject> BVRemoteAutomationElevatedState::remoteAutomationProvider(NSObject*, NSObject*, NSObject*)
{
    return itself();
}
