#pragma once

#include "NSObject.h"
#include "Runtime.h"

#include <string>

enum BVRemoteAutomationProviderType : int {
    BVRemoteAutomationProviderTypeWebSocketsClient = 1,
    BVRemoteAutomationProviderTypeSocketsServer = 2,
};

enum BVRemoteAutomationProviderMode : int {
    BVRemoteAutomationProviderModeWiFi = 1,
    BVRemoteAutomationProviderModeCloud = 2,
    BVRemoteAutomationProviderModeSocketsServer = 3,
};

enum BVConnectionFailureCode : int {
    BVConnectionFailureRefused = 1,
    BVConnectionFailureGeneric = 2,
    BVConnectionFailureHostUnreachable = 3,
};

// A transport that carries one runner connection. Its events go to the
// delegate (protocol BVRemoteAutomationProviderDelegate) on the main thread.
struct BVRemoteAutomationProvider {
    OBJC_PROTOCOL(BVRemoteAutomationProvider)
    virtual ~BVRemoteAutomationProvider() = default;

    // What the companion app hands back to reconnect.
    virtual Ref<NSObject> connectionInfo() = 0;
    virtual int providerType() = 0;
    virtual void start() = 0;
    // Ends the connection and stops; did-stop follows.
    virtual void stop(bool force) = 0;
    // stop(force), then connection-failed with BVConnectionFailureGeneric when `isFailure`.
    virtual void stop(bool force, bool isFailure) = 0;
    // Any thread.
    virtual void sendMessage(const std::string& message) = 0;
    // Not owned.
    virtual Ref<NSObject> delegate() = 0;
    virtual void setDelegate(NSObject* delegate) = 0;
    virtual int providerMode() = 0;
};

inline BVRemoteAutomationProvider* BVAsProvider(NSObject* object)
{
    return conformsTo<BVRemoteAutomationProvider>(object);
}
