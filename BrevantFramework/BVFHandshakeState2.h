#pragma once

#include "BVRemoteAutomationHandshakeState2.h"

// The second handshake state the agent uses: on acceptance it answers the
// runner message that a resumed connection carries (with a screenshot a
// second later when asked) and makes the idle state.
class BVFHandshakeState2 : public BVRemoteAutomationHandshakeState2 {
    OBJC_CLASS(BVFHandshakeState2, BVRemoteAutomationHandshakeState2)
public:
    static constexpr double kScreenshotReplyDelay = 1.0;

    using BVRemoteAutomationHandshakeState2::BVRemoteAutomationHandshakeState2;

    Ref<NSObject> handshakeAcceptedFromProvider(const BVProviderRef& provider, const std::optional<std::string>& agentId, bool suspendOnCrash) override;
    Ref<NSObject> handshakeState1() override;
};
