/*
 * Serves one runner at a time over TCP, turning socket callbacks into delegate events and outgoing
 * strings into length-prefixed frames. An accepted socket becomes the held connection, and each
 * finished read hands its text to the delegate and then asks for the next frame. A disconnect
 * frees the held place at once, but its report waits in a queue until a timer fires or the next
 * runner arrives. The held socket, its serial and the closing socket are shared with sending
 * threads under one mutex; the listener and the report queue have no lock and belong to the main
 * thread.
 */
#include "BVSocketsServerRemoteAutomationProvider.h"

#include "BVRemoteAutomationProviderDelegate.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "ProtocolSend.h"
#include "NSLog.h"
#include "NSThread.h"

#include <chrono>
#include <cstring>
#include <thread>

OBJC_IMPLEMENT_CLASS(BVSocketsServerRemoteAutomationProvider)

namespace {
using Delegate = BVRemoteAutomationProviderDelegate;
// Spells out the exact signature of the text callback so that it can be passed to objc::send as a
// template argument.
constexpr auto kReceivedMessage = static_cast<void (Delegate::*)(NSObject*, NSString*)>(&Delegate::remoteAutomationProvider);
}

void BVSocketsServerRemoteAutomationProvider::describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProvider>& b)
{
    b.adopts<BVRemoteAutomationProvider>();
    objc::adoptProtocol<TCPSocketDelegate, &TCPSocketDelegate::socketDidAcceptNewSocket, &TCPSocketDelegate::socketDidReadData, &TCPSocketDelegate::socketDidDisconnect>(b);
}

BVSocketsServerRemoteAutomationProvider::BVSocketsServerRemoteAutomationProvider(uint16_t port)
    : m_port(port)
    , m_listenSocket(make<TCPSocket>(this, TCPSocket::mainQueue()))
{
}

BVSocketsServerRemoteAutomationProvider::~BVSocketsServerRemoteAutomationProvider() = default;

uint16_t BVSocketsServerRemoteAutomationProvider::localPort() const
{
    // The listener is null after stop() and while runners are not accepted.
    return m_listenSocket ? m_listenSocket->localPort() : 0;
}

bool BVSocketsServerRemoteAutomationProvider::isClientConnected() const
{
    Ref<TCPSocket> socket = connection();
    return socket && socket->isConnected();
}

// Hands out a strong reference taken under the lock, so a sender's socket stays alive even if the
// main thread replaces the connection meanwhile.
Ref<TCPSocket> BVSocketsServerRemoteAutomationProvider::connection() const
{
    std::lock_guard lock(m_connectionMutex);
    return m_connectionSocket;
}

void BVSocketsServerRemoteAutomationProvider::setConnection(Ref<TCPSocket> socket)
{
    Ref<TCPSocket> old;
    {
        std::lock_guard lock(m_connectionMutex);
        // Serials are not reused: the first runner gets 1, losing it sets the current serial to 0,
        // and the next runner gets 2. A reply held for 1 therefore cannot match the later runner.
        m_connectionSerial = socket ? ++m_lastConnectionSerial : 0;
        old = std::exchange(m_connectionSocket, std::move(socket));
    }
    // `old` is released outside the lock.
}

uint64_t BVSocketsServerRemoteAutomationProvider::currentConnection()
{
    std::lock_guard lock(m_connectionMutex);
    return m_connectionSerial;
}

Ref<NSObject> BVSocketsServerRemoteAutomationProvider::connectionInfo()
{
    return make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(long(m_port));
}

// The length is written high byte first. A message of 300 bytes (0x12C) gets the header 00 00 01
// 2C and makes a frame of 304 bytes. The size must fit in 32 bits, which writeMessage() checks
// beforehand.
std::vector<uint8_t> BVSocketsServerRemoteAutomationProvider::frameForMessage(std::string_view message)
{
    uint32_t length = uint32_t(message.size());
    std::vector<uint8_t> frame(4 + message.size());
    frame[0] = uint8_t(length >> 24);
    frame[1] = uint8_t(length >> 16);
    frame[2] = uint8_t(length >> 8);
    frame[3] = uint8_t(length);
    // An empty view may have a null data pointer, which must not be passed to memcpy even for zero
    // bytes.
    if (!message.empty())
        std::memcpy(frame.data() + 4, message.data(), message.size());
    return frame;
}

void BVSocketsServerRemoteAutomationProvider::start()
{
    NSLog("start - Sockets Provider - %i", int(m_port));
    // stop() and setAcceptsRunners(false) drop the listener, so starting again needs a new one.
    if (!m_listenSocket)
        m_listenSocket = make<TCPSocket>(this, TCPSocket::mainQueue());
    Ref<NSError> error;
    if (!m_listenSocket->acceptOnInterface(m_listenInterface, m_port, &error))
        NSLog("Error setting up server: %@", error.get());
}

// Dropping the listener leaves a connected runner alone. Accepting again starts a new listener if
// there is none; an existing one is left as it is. The captured reference keeps the provider alive
// until a queued change has run.
void BVSocketsServerRemoteAutomationProvider::setAcceptsRunners(bool accepts)
{
    Ref<BVSocketsServerRemoteAutomationProvider> self(this);
    auto apply = [self, accepts] {
        if (!accepts)
            self->m_listenSocket = nullptr;
        else if (!self->m_listenSocket)
            self->start();
    };
    if (NSThread::isMainThread())
        apply();
    else
        dispatch_async(dispatch_get_main_queue(), std::move(apply));
}

void BVSocketsServerRemoteAutomationProvider::stop(bool)
{
    NSLog("stop - Sockets Provider");
    // Reports below may make the machine drop this transport.
    KeepAlive keepAlive(this);
    // Local references keep both sockets usable after the members are cleared below.
    Ref<TCPSocket> listener = m_listenSocket;
    Ref<TCPSocket> socket = connection();
    // A listener is never connected: only a client connection ends with a report.
    if (!socket || !socket->isConnected()) {
        // Dropping a socket closes it without a report.
        m_listenSocket = nullptr;
        setConnection(nullptr);
        objc::send<&Delegate::remoteAutomationProviderDidStop>(delegate(), this);
        return;
    }
    if (listener)
        listener->disconnectAfterWriting();
    m_listenSocket = nullptr;
    if (socket)
        socket->disconnectAfterWriting();
    // From here on new messages find no client and are dropped, while writes already queued on the
    // socket still go out.
    setConnection(nullptr);
    // Did-stop has to wait for the client's disconnect: shutdownReport() sees this flag, sends
    // connection-ended and then did-stop.
    m_shouldStop = true;
}

// Without a connected client, did-stop goes out inside the inner stop() and so comes before the
// failure. With one, the failure comes first, since the end is reported after the socket has
// disconnected.
void BVSocketsServerRemoteAutomationProvider::stop(bool force, bool isFailure)
{
    KeepAlive keepAlive(this);
    stop(force);
    if (isFailure)
        objc::send<&Delegate::remoteAutomationProviderConnectionFailed>(delegate(), this, BVConnectionFailureGeneric);
}

void BVSocketsServerRemoteAutomationProvider::closeConnection(bool isFailure)
{
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    Ref<TCPSocket> socket = connection();
    if (socket) {
        {
            // Recorded before the close begins so that waitUntilClosedConnectionDrained() can find
            // the socket. The held connection is left in place too; forgetSocket() clears both
            // when the disconnect arrives.
            std::lock_guard lock(m_connectionMutex);
            m_closingSocket = socket;
        }
        socket->disconnectAfterWriting();
    }
    if (!isFailure)
        return;
    // The report owns a reference, so the provider outlives the wait on the main queue.
    auto report = [self = keepAlive] { objc::send<&Delegate::remoteAutomationProviderConnectionFailed>(self->delegate(), self.get(), BVConnectionFailureGeneric); };
    if (NSThread::isMainThread())
        report();
    else
        dispatch_async(dispatch_get_main_queue(), std::move(report));
}

// Polls the closing socket every 2 ms against a steady clock, which changes to the system time do
// not disturb. With nothing closing it answers true at once; with 0 seconds and a socket still
// connected it answers false on the first pass. The local reference keeps the socket valid when
// forgetSocket() clears the member.
bool BVSocketsServerRemoteAutomationProvider::waitUntilClosedConnectionDrained(double seconds)
{
    Ref<TCPSocket> socket;
    {
        std::lock_guard lock(m_connectionMutex);
        socket = m_closingSocket;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    while (socket && socket->isConnected()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void BVSocketsServerRemoteAutomationProvider::sendMessage(const std::string& message)
{
    Ref<TCPSocket> socket = connection();
    if (!socket) {
        NSLog("Error: no client is connected.");
        return;
    }
    writeMessage(socket.get(), message);
}

void BVSocketsServerRemoteAutomationProvider::sendMessageOnConnection(const std::string& message, uint64_t connection)
{
    Ref<TCPSocket> socket;
    bool anyConnection = false;
    {
        std::lock_guard lock(m_connectionMutex);
        anyConnection = bool(m_connectionSocket);
        // The serial is compared and the socket taken under one lock, so a change of runner cannot
        // slip in between. A reply for serial 1 while runner 2 is held leaves `socket` null and is
        // dropped; 0 matches no runner, since serials start at 1.
        if (anyConnection && m_connectionSerial == connection)
            socket = m_connectionSocket;
    }
    if (!socket) {
        if (anyConnection)
            NSLog("Error: the connection this message was meant for has ended; dropped.");
        else
            NSLog("Error: no client is connected.");
        return;
    }
    writeMessage(socket.get(), message);
}

void BVSocketsServerRemoteAutomationProvider::writeMessage(TCPSocket* socket, const std::string& message)
{
    // The header holds 32 bits: a message of 4294967301 bytes would be announced as 5, and the
    // receiver would take the rest for further frames.
    if (message.size() > UINT32_MAX) {
        NSLog("Error: message of %lu bytes is too long for one frame; dropped.", static_cast<unsigned long>(message.size()));
        return;
    }
    socket->writeBytes(frameForMessage(message), -1, 0);
}

namespace {

std::string runnerAddress(TCPSocket* socket)
{
    std::string host = socket->connectedHost();
    // An IPv6 host contains colons itself, so brackets set it apart from the port.
    if (host.find(':') != std::string::npos)
        host = "[" + host + "]";
    return host + ":" + std::to_string(socket->connectedPort());
}

}

void BVSocketsServerRemoteAutomationProvider::socketDidAcceptNewSocket(TCPSocket*, TCPSocket* socket)
{
    KeepAlive keepAlive(this);
    std::string runner = runnerAddress(socket);
    if (Ref<TCPSocket> held = connection()) {
        // A held runner that is still there wins over the newcomer. If its peer has closed but the
        // disconnect has not been handled yet, it gives way instead.
        if (!held->hasPeerClosed()) {
            // Not kept: the new socket closes when the callback lets go of it.
            NSLog("Connection attempt rejected. A client is already connected.");
            NSLog("Refused the runner at %@.", runner);
            return;
        }
        endLeftConnection(held.get());
    }
    // The previous runner's end reaches the states before this runner's start.
    deliverShutdownReports(0);
    NSLog("Connection accepted. Initiating handshake process.");
    NSLog("Serving the runner at %@.", runner);
    // Must precede the delegate call, so that whatever the delegate sends on hearing of the
    // connection finds this socket and its new serial.
    setConnection(Ref<TCPSocket>(socket));
    socket->readFrame(m_maximumFrameLength, -1, ReadTagFrame);
    objc::send<&Delegate::remoteAutomationProviderEstablishedConnection>(delegate(), this);
}

void BVSocketsServerRemoteAutomationProvider::endLeftConnection(TCPSocket* socket)
{
    // Its own disconnect report would come after the next runner's start.
    socket->setDelegate(nullptr);
    forgetSocket(socket);
    // Writes already queued (a last message before a hand-off) still go.
    socket->disconnectAfterWriting();
    // No timer is needed, because the caller empties the queue right after this.
    queueShutdownReport(nullptr, false);
}

void BVSocketsServerRemoteAutomationProvider::socketDidReadData(TCPSocket* socket, NSData* data, long tag)
{
    if (!data || tag != ReadTagFrame)
        return;
    KeepAlive keepAlive(this);
    // The delegate may close the connection while handling the message; this reference keeps the
    // socket valid for the read at the end.
    Ref<TCPSocket> keepSocket(socket);
    Ref<NSString> text = data->stringUsingUTF8();
    if (!text) {
        NSLog("Error: frame of %lu bytes is not UTF-8 text; dropped.", static_cast<unsigned long>(data->length()));
    } else {
        NSLog("Frame Data Received: %@", BVRemoteAutomationStateMachine::logExcerpt(text->UTF8String()));
        objc::send<kReceivedMessage>(delegate(), this, text.get());
    }
    // Asked for after the message has been handed over, so messages reach the delegate in the
    // order of their frames. A frame that is not text is skipped and reading goes on.
    socket->readFrame(m_maximumFrameLength, -1, ReadTagFrame);
}

void BVSocketsServerRemoteAutomationProvider::socketDidDisconnect(TCPSocket* socket, NSError* error)
{
    // An oversized frame is this side's own close: it is logged as such.
    if (error && error->code() == TCPSocketFrameTooLongError && error->domain() == TCPSocketErrorDomain) {
        NSLog("Error: %@; closing the connection.", error->localizedDescription());
        error = nullptr;
    }
    // Done now although the report is delayed, so a new runner can be accepted in the meantime.
    forgetSocket(socket);
    queueShutdownReport(error, true);
}

void BVSocketsServerRemoteAutomationProvider::forgetSocket(TCPSocket* socket)
{
    std::lock_guard lock(m_connectionMutex);
    // Compared first, because stop() may already have cleared the connection, or another runner
    // may hold it by the time an old socket disconnects.
    if (m_connectionSocket.get() == socket) {
        m_connectionSocket = nullptr;
        m_connectionSerial = 0;
    }
    if (m_closingSocket.get() == socket)
        m_closingSocket = nullptr;
}

void BVSocketsServerRemoteAutomationProvider::queueShutdownReport(NSError* error, bool delayed)
{
    // Tickets start at 1, which leaves 0 free to mean all reports.
    uint64_t ticket = ++m_lastShutdownTicket;
    m_pendingShutdownReports.push_back({ ticket, Ref<NSError>(error) });
    if (!delayed)
        return;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(kShutdownReportDelay * NSEC_PER_SEC)), dispatch_get_main_queue(),
        [self = Ref<BVSocketsServerRemoteAutomationProvider>(this), ticket] { self->deliverShutdownReports(ticket); });
}

// Tickets keep an old timer from reporting a later end early. Say runner A ends with ticket 1 and
// B connects before the timer: ticket 1 is reported at once. If B then ends with ticket 2, A's
// timer finds 2 at the front, which is above 1, and leaves it for B's own timer.
void BVSocketsServerRemoteAutomationProvider::deliverShutdownReports(uint64_t ticket)
{
    KeepAlive keepAlive(this);
    while (!m_pendingShutdownReports.empty() && (ticket == 0 || m_pendingShutdownReports.front().ticket <= ticket)) {
        PendingShutdownReport report = std::move(m_pendingShutdownReports.front());
        // Removed before it is delivered, so a delegate that calls back into this provider cannot
        // cause the same end to be reported twice.
        m_pendingShutdownReports.pop_front();
        shutdownReport(report.error.get());
    }
}

void BVSocketsServerRemoteAutomationProvider::shutdownReport(NSError* error)
{
    if (error)
        NSLog("Client disconnected with error: %@", error);
    else
        NSLog("Client disconnected.");
    KeepAlive keepAlive(this);
    objc::send<&Delegate::remoteAutomationProviderConnectionEnded>(delegate(), this);
    if (m_shouldStop) {
        // Cleared before the call, so a delegate that starts the provider again from did-stop does
        // not leave it marked as stopping.
        m_shouldStop = false;
        objc::send<&Delegate::remoteAutomationProviderDidStop>(delegate(), this);
    }
}
