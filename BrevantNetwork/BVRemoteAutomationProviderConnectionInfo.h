#pragma once

#include "NSCoder.h"
#include "ProtocolTable.h"

#include <string>

// An archivable description of a transport, handed to the companion app and
// back to reconnect. The manager and the plugin reach it only through these
// selectors, whatever its class; the shared key is set before the transport
// is made and never archived (the launch command carries it).
struct BVRemoteAutomationProviderConnectionInfo : NSCoding {
    OBJC_PROTOCOL(BVRemoteAutomationProviderConnectionInfo)

    // A new transport (an object adopting BVRemoteAutomationProvider).
    virtual Ref<NSObject> providerFromConnectionInfo() const = 0;
    virtual std::string hackFixSharedKey() const = 0;
    virtual void setHackFixSharedKey(std::string key) = 0;

    using Self = BVRemoteAutomationProviderConnectionInfo;
    using Methods = objc::ProtocolMethods<
        objc::Required<&Self::providerFromConnectionInfo, "providerFromConnectionInfo">,
        objc::Required<&Self::hackFixSharedKey, "hackFixSharedKey">,
        objc::Required<&Self::setHackFixSharedKey, "setHackFixSharedKey:">>;
};
