#include "BVFHandshakeState1.h"

#include "BVCrashReport.h"
#include "BVFHandshakeState2.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVFHandshakeState1)

Ref<NSObject> BVFHandshakeState1::handshakeState2WithProtocolVersion(long protocolVersion, const std::string& sharedKey, const std::optional<std::string>& resumeId,
    const std::optional<std::string>& messageId, const std::optional<std::string>& toId, bool takeScreenshot, BVCrashReport* crashReport)
{
    return make<BVFHandshakeState2>(protocolVersion, sharedKey, resumeId, messageId, toId, takeScreenshot, Ref<BVCrashReport>(crashReport));
}
