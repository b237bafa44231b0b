/*
 * Makes a BVFHandshakeState2 as the next handshake state, handing on the protocol version, the
 * identity and the crash report.
 */
#include "BVFHandshakeState1.h"

#include "BVCrashReport.h"
#include "BVFHandshakeState2.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVFHandshakeState1)

Ref<NSObject> BVFHandshakeState1::handshakeState2WithProtocolVersion(long protocolVersion, const BVSessionIdentity& identity, BVCrashReport* crashReport)
{
    return make<BVFHandshakeState2>(protocolVersion, identity, Ref<BVCrashReport>(crashReport));
}
