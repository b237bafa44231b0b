/*
 * Answers a resumed connection once the handshake is accepted, then moves on to the idle state.
 * With a resume id, handshakeAcceptedFromProvider calls sendResumeReply at once, or from a delayed
 * main queue block when a screenshot is wanted. The idle state is returned without waiting for
 * that block.
 */
#include "BVFHandshakeState2.h"

#include "BVFHandshakeState1.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSData.h"
#include "UIApplication+Imaging.h"
#include "UIApplication.h"
#include "UIImage.h"

OBJC_IMPLEMENT_CLASS(BVFHandshakeState2)

namespace {

// The screenshot is optional even when asked for: without an application, image or PNG data the
// success message goes out with no parameters. Nothing is sent if the provider does not convert to
// a transport.
void sendResumeReply(NSObject* provider, uint64_t connection, const std::optional<std::string>& toId, const std::optional<std::string>& messageId, bool withScreenshot)
{
    std::optional<nlohmann::json> params;
    if (withScreenshot) {
        UIApplication* application = UIApplication::sharedApplication();
        Ref<UIImage> image = application ? Imaging::appScreenshotAtOrientation(application->statusBarOrientation()) : nullptr;
        Ref<NSData> png = image ? UIImagePNGRepresentation(image.get()) : nullptr;
        if (png)
            params = nlohmann::json { { "screenshot", png->base64Encoding() } };
    }
    auto payload = BVRemoteAutomationMessage::successPayloadWithParams(std::move(params));
    BVRemoteAutomationMessage::OptionalId recipient = toId ? BVRemoteAutomationMessage::OptionalId(*toId) : std::nullopt;
    BVRemoteAutomationMessage::OptionalId answered = messageId ? BVRemoteAutomationMessage::OptionalId(*messageId) : std::nullopt;
    if (BVRemoteAutomationProvider* transport = BVAsProvider(provider))
        transport->sendMessageOnConnection(BVRemoteAutomationMessage::messageToId(std::move(recipient), std::move(answered), std::move(payload))->stringValue(), connection);
}

}

Ref<NSObject> BVFHandshakeState2::handshakeAcceptedFromProvider(NSObject* provider, const std::optional<std::string>& agentId, bool suspendOnCrash)
{
    if (resumeId()) {
        // Only the runner that accepted gets the answer.
        BVRemoteAutomationProvider* transport = BVAsProvider(provider);
        // Read now and not in the delayed block, because the current connection may be another one
        // a second later.
        uint64_t connection = transport ? transport->currentConnection() : 0;
        if (takeScreenshot()) {
            // The delay of 1.0 becomes 1,000,000,000 nanoseconds. The block holds its own
            // reference to the provider and copies of the ids, so it does not need this state to
            // be alive when it runs.
            dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(kScreenshotReplyDelay * NSEC_PER_SEC)), dispatch_get_main_queue(),
                [provider = Ref<NSObject>(provider), connection, toId = toId(), messageId = messageId()] { sendResumeReply(provider.get(), connection, toId, messageId, true); });
        } else {
            sendResumeReply(provider, connection, toId(), messageId(), false);
        }
    }
    return make<BVRemoteAutomationIdleInAppState>(protocolVersion(), sharedKey(), agentId, suspendOnCrash);
}

// Starts over with a new first state that takes nothing from this one.
Ref<NSObject> BVFHandshakeState2::handshakeState1()
{
    return make<BVFHandshakeState1>();
}
