#pragma once

#include "NSObject.h"
#include "ProtocolRef.h"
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
    // Whether the transport goes on serving once a runner's connection is
    // lost (a listening server), so the states wait for the next runner
    // instead of ending.
    virtual bool keepsListeningAfterConnectionLoss() { return false; }
    // Ends the runner's connection only, once its pending messages are out;
    // `isFailure` as for stop(). A transport with a single connection stops.
    virtual void dropConnection(bool isFailure) { stop(false, isFailure); }
    // Waits (real time, at most `seconds`) until a dropped connection has
    // sent its last bytes; answers whether it did. For a hand-off that ends
    // the app right after a last message.
    virtual bool waitUntilDrained(double) { return true; }
    // A listening transport stops taking new runners, or takes them again;
    // the open connection is not touched. Any thread.
    virtual void setAcceptsRunners(bool) { }
    // A listening transport listens on this interface only (from the next
    // start); others have no use for it.
    virtual void setListenInterface(std::string) { }
    // Not owned.
    virtual Ref<NSObject> delegate() = 0;
    virtual void setDelegate(NSObject* delegate) = 0;
    virtual int providerMode() = 0;
};

// The provider as the connection states receive it.
using BVProviderRef = objc::ProtocolRef<BVRemoteAutomationProvider>;

inline bool BVKeepsListeningAfterConnectionLoss(const BVProviderRef& provider)
{
    return provider && provider->keepsListeningAfterConnectionLoss();
}
