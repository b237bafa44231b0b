#pragma once

#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVRemoteAutomationStateMachineDelegate.h"
#include "NSNotification.h"
#include "NSURL.h"

#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* kBVRemoteAutomationConnectionStatusChanged = "kBVRemoteAutomationConnectionStatusChanged";
inline constexpr const char* kBVRemoteAutomationErrorOccurred = "kBVRemoteAutomationErrorOccurred";

enum BVRemoteAutomationConnectionStatus : unsigned {
    BVRemoteAutomationConnectionStatusDisconnected = 0,
    BVRemoteAutomationConnectionStatusConnecting = 1,
    BVRemoteAutomationConnectionStatusConnected = 2,
};

enum BVRemoteAutomationErrorCode : unsigned {
    BVRemoteAutomationErrorConnectionRefused = 0,
    BVRemoteAutomationErrorConnectionFailed = 1,
    BVRemoteAutomationErrorHostUnreachable = 2,
    BVRemoteAutomationErrorHandshake180 = 3,
    BVRemoteAutomationErrorHandshake151 = 4,
    BVRemoteAutomationErrorHandshake152 = 5,
    BVRemoteAutomationErrorHandshakeOther = 6,
};

// The one place where the connection to a runner is started and stopped. A
// start while a connection runs is deferred until that one has stopped (only
// the latest survives). The machine's connection notifications become the
// host-facing status and error notifications. Main thread only.
class BVRemoteAutomationManager : public NSObject, public BVRemoteAutomationStateMachineDelegate {
    OBJC_CLASS(BVRemoteAutomationManager, NSObject)
public:
    static constexpr uint16_t kDefaultSocketsServerPort = 8082;

    // The process-wide instance, made on first use.
    static BVRemoteAutomationManager* manager();

    BVRemoteAutomationManager();
    ~BVRemoteAutomationManager() override;

    void startSocketsServerWithPort(uint16_t port, NSObject* state);
    // A WebSocket client to `url` (the lookup address in cloud mode, provider
    // mode 2); status "connecting" once the machine has started.
    void startWebSocketsClientWithUrl(NSURL* url, std::string sharedKey, int providerMode, NSObject* state);
    void startWiFiClientWithURL(NSURL* url, std::string sharedKey, NSObject* state);
    void startCloudClientWithURL(NSURL* url, std::string sharedKey, NSObject* state);
    // A resumed connection: the transport its connection info describes.
    void startWithConnectionInfo(NSObject* connectionInfo, NSObject* state);
    // Drops a deferred start and stops the connection.
    void stop(bool force);
    // Stops for good (the app goes to the background): nothing is restarted.
    void stopWithShutdown();
    // Stops and then asks the delegate to bring the TCP server back.
    void stopWithDisconnect();

    BVRemoteAutomationConnectionStatus connectionStatus() const { return m_connectionStatus; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    BVRemoteAutomationStateMachine* stateMachine() const { return m_stateMachine.get(); }
    uint16_t socketsServerPort() const { return m_socketsServerPort; }
    // The port a restart request names until a TCP server is started: the
    // app's own, when its first connection is a resumed WebSocket one.
    void setSocketsServerPort(uint16_t port) { m_socketsServerPort = port; }
    bool hasDeferredStart() const { return bool(m_reconnectionBlock); }
    bool willStopWithDisconnect() const { return m_willStopWithDisconnect; }
    bool willStopWithShutdown() const { return m_willStopWithShutdown; }
    // Where the TCP servers it starts listen: every interface unless set
    // ("127.0.0.1" in tests).
    void setSocketsServerInterface(std::string interface) { m_socketsServerInterface = std::move(interface); }

    void remoteAutomationStateMachineDidStop(NSObject* machine, NSObject* provider) override;
    void handleNotification(NSNotification* notification);

    static void describe(objc::ClassBuilder<BVRemoteAutomationManager>& builder);

protected:
    void dealloc() override;

private:
    void startOrDefer(std::function<void()> start);
    void startProvider(const BVProviderRef& provider, Ref<NSObject> state);
    void setConnectionStatus(BVRemoteAutomationConnectionStatus status);
    void postError(BVRemoteAutomationErrorCode code, const std::string& description);

    Ref<BVRemoteAutomationStateMachine> m_stateMachine;
    WeakPtr<NSObject> m_delegate;
    BVRemoteAutomationConnectionStatus m_connectionStatus { BVRemoteAutomationConnectionStatusDisconnected };
    std::function<void()> m_reconnectionBlock;
    uint16_t m_socketsServerPort { kDefaultSocketsServerPort };
    bool m_willStopWithDisconnect { false };
    bool m_willStopWithShutdown { false };
    std::string m_socketsServerInterface;
};
