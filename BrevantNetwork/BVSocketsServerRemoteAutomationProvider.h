#pragma once

#include "BVRemoteAutomationProvider.h"
#include "NSData.h"
#include "NSError.h"
#include "NSObject.h"
#include "TCPSocket.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// The TCP server transport: one runner at a time, each message one frame of a
// 4-byte big-endian byte count and that many bytes of UTF-8 text. Socket
// callbacks, start and stop run on the main thread; sendMessage() may come
// from any thread.
class BVSocketsServerRemoteAutomationProvider : public NSObject, public BVRemoteAutomationProvider, public TCPSocketDelegate {
    OBJC_CLASS(BVSocketsServerRemoteAutomationProvider, NSObject)
public:
    // The socket reads whole frames (header and body in one composed read).
    enum ReadTag : long {
        ReadTagFrame = 2,
    };
    static constexpr uint32_t kDefaultMaximumFrameLength = 64u * 1024 * 1024;
    static constexpr double kShutdownReportDelay = 0.1;

    explicit BVSocketsServerRemoteAutomationProvider(uint16_t port);
    ~BVSocketsServerRemoteAutomationProvider() override;
    static Ref<BVSocketsServerRemoteAutomationProvider> initWithPort(uint16_t port) { return make<BVSocketsServerRemoteAutomationProvider>(port); }

    uint16_t port() const { return m_port; }
    // The port actually listened on (useful with port 0); 0 when not listening.
    uint16_t localPort() const;
    // Every interface by default; tests listen on "127.0.0.1". Takes effect at start().
    void setListenInterface(std::string interface) override { m_listenInterface = std::move(interface); }
    // A frame announcing more bytes than this is not read: the connection is
    // closed and the listener keeps serving.
    uint32_t maximumFrameLength() const { return m_maximumFrameLength; }
    void setMaximumFrameLength(uint32_t length) { m_maximumFrameLength = length; }
    bool isClientConnected() const;
    // Closes the runner's connection once its pending writes are sent and
    // keeps listening for the next runner; with `isFailure` reports
    // connection-failed with BVConnectionFailureGeneric first. Any thread.
    void closeConnection(bool isFailure);
    // Waits (real time, at most `seconds`) until a connection closed by
    // closeConnection() has sent its last bytes and closed; answers whether
    // it did. For a hand-off that ends the app right after a last message.
    bool waitUntilClosedConnectionDrained(double seconds);

    Ref<NSObject> connectionInfo() override;
    int providerType() override { return BVRemoteAutomationProviderTypeSocketsServer; }
    void start() override;
    void stop(bool force) override;
    void stop(bool force, bool isFailure) override;
    void sendMessage(const std::string& message) override;
    uint64_t currentConnection() override;
    void sendMessageOnConnection(const std::string& message, uint64_t connection) override;
    bool keepsListeningAfterConnectionLoss() override { return true; }
    void dropConnection(bool isFailure) override { closeConnection(isFailure); }
    bool waitUntilDrained(double seconds) override { return waitUntilClosedConnectionDrained(seconds); }
    void setAcceptsRunners(bool accepts) override;
    Ref<NSObject> delegate() override { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) override { m_delegate = delegate; }
    int providerMode() override { return BVRemoteAutomationProviderModeSocketsServer; }

    // Socket delegate callbacks.
    void socketDidAcceptNewSocket(TCPSocket* listener, TCPSocket* socket) override;
    void socketDidReadData(TCPSocket* socket, NSData* data, long tag) override;
    void socketDidDisconnect(TCPSocket* socket, NSError* error) override;

    // The wire form of one message.
    static std::vector<uint8_t> frameForMessage(std::string_view message);

    static void describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProvider>& builder);

private:
    Ref<TCPSocket> connection() const;
    void setConnection(Ref<TCPSocket> socket);
    void writeMessage(TCPSocket* socket, const std::string& message);
    // Forgets the socket as the connection and as the one closing.
    void forgetSocket(TCPSocket* socket);
    // A held connection whose runner has gone, found when the next runner
    // arrives before its end was read: ended as a disconnect would end it.
    void endLeftConnection(TCPSocket* socket);
    void queueShutdownReport(NSError* error, bool delayed);
    // Reports the queued ends up to and including `ticket` (all with 0).
    void deliverShutdownReports(uint64_t ticket);
    void shutdownReport(NSError* error);

    uint16_t m_port;
    std::string m_listenInterface;
    uint32_t m_maximumFrameLength { kDefaultMaximumFrameLength };
    Ref<TCPSocket> m_listenSocket;
    // Changed on main, read by senders on any thread.
    mutable std::mutex m_connectionMutex;
    Ref<TCPSocket> m_connectionSocket;
    // Names the held connection; every accepted runner gets the next one.
    uint64_t m_connectionSerial { 0 };
    uint64_t m_lastConnectionSerial { 0 };
    Ref<TCPSocket> m_closingSocket;
    bool m_shouldStop { false };
    // Ends not yet reported (main thread): a runner's end is reported before
    // the next runner's connection, however soon that comes.
    struct PendingShutdownReport {
        uint64_t ticket;
        Ref<NSError> error;
    };
    std::deque<PendingShutdownReport> m_pendingShutdownReports;
    uint64_t m_lastShutdownTicket { 0 };
    WeakPtr<NSObject> m_delegate;
};
