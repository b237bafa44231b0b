#pragma once

#include "NSObject.h"
#include "Runtime.h"

#include <cstdint>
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
    // The connection open now, as a number this transport never gives a later
    // connection; 0 when none is open or the transport does not tell its
    // connections apart.
    virtual uint64_t currentConnection() { return 0; }
    // Sends only while `connection` (from currentConnection()) is still the
    // open one, so an answer never reaches a later runner; otherwise the
    // message is dropped with a log line. Any thread.
    virtual void sendMessageOnConnection(const std::string& message, uint64_t) { sendMessage(message); }
    // Not owned.
    virtual Ref<NSObject> delegate() = 0;
    virtual void setDelegate(NSObject* delegate) = 0;
    virtual int providerMode() = 0;
};

inline BVRemoteAutomationProvider* BVAsProvider(NSObject* object)
{
    return conformsTo<BVRemoteAutomationProvider>(object);
}
