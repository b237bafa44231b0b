#pragma once

#include "BVRemoteAutomationHandshakeState1.h"

// The first handshake state the agent uses: its second state is a
// BVFHandshakeState2.
class BVFHandshakeState1 : public BVRemoteAutomationHandshakeState1 {
    OBJC_CLASS(BVFHandshakeState1, BVRemoteAutomationHandshakeState1)
public:
    using BVRemoteAutomationHandshakeState1::BVRemoteAutomationHandshakeState1;

    Ref<NSObject> handshakeState2WithProtocolVersion(long protocolVersion, const BVSessionIdentity& identity, BVCrashReport* crashReport) override;
};
