#include "BVSocketsServerRemoteAutomationProvider.h"

#include "BVRemoteAutomationProviderDelegate.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"

#include <cstring>

OBJC_IMPLEMENT_CLASS(BVSocketsServerRemoteAutomationProvider)

void BVSocketsServerRemoteAutomationProvider::describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProvider>& b)
{
    b.adopts<BVRemoteAutomationProvider>();
    b.adoptsProtocol(TCPSocketDelegateProtocolName);
    b.method<&BVSocketsServerRemoteAutomationProvider::socketDidAcceptNewSocket>("socket:didAcceptNewSocket:");
    b.method<&BVSocketsServerRemoteAutomationProvider::socketDidReadData>("socket:didReadData:withTag:");
    b.method<&BVSocketsServerRemoteAutomationProvider::socketDidDisconnect>("socketDidDisconnect:withError:");
}

BVSocketsServerRemoteAutomationProvider::BVSocketsServerRemoteAutomationProvider(uint16_t port)
    : m_port(port)
    , m_listenSocket(make<TCPSocket>(this, TCPSocket::mainQueue()))
{
}

BVSocketsServerRemoteAutomationProvider::~BVSocketsServerRemoteAutomationProvider() = default;

uint16_t BVSocketsServerRemoteAutomationProvider::localPort() const
{
    return m_listenSocket ? m_listenSocket->localPort() : 0;
}

bool BVSocketsServerRemoteAutomationProvider::isClientConnected() const
{
    Ref<TCPSocket> socket = connection();
    return socket && socket->isConnected();
}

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
        old = std::exchange(m_connectionSocket, std::move(socket));
    }
    // `old` is released outside the lock.
}

Ref<NSObject> BVSocketsServerRemoteAutomationProvider::connectionInfo()
{
    return make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(long(m_port));
}

std::vector<uint8_t> BVSocketsServerRemoteAutomationProvider::frameForMessage(std::string_view message)
{
    uint32_t length = uint32_t(message.size());
    std::vector<uint8_t> frame(4 + message.size());
    frame[0] = uint8_t(length >> 24);
    frame[1] = uint8_t(length >> 16);
    frame[2] = uint8_t(length >> 8);
    frame[3] = uint8_t(length);
    if (!message.empty())
        std::memcpy(frame.data() + 4, message.data(), message.size());
    return frame;
}

void BVSocketsServerRemoteAutomationProvider::start()
{
    NSLog("start - Sockets Provider - %i", int(m_port));
    if (!m_listenSocket)
        m_listenSocket = make<TCPSocket>(this, TCPSocket::mainQueue());
    Ref<NSError> error;
    if (!m_listenSocket->acceptOnInterface(m_listenInterface, m_port, &error))
        NSLog("Error setting up server: %@", error.get());
}

void BVSocketsServerRemoteAutomationProvider::stop(bool)
{
    NSLog("stop - Sockets Provider");
    // Reports below may make the machine drop this transport.
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    Ref<TCPSocket> listener = m_listenSocket;
    Ref<TCPSocket> socket = connection();
    bool listenerConnected = listener && listener->isConnected();
    bool socketConnected = socket && socket->isConnected();
    if (!listenerConnected && !socketConnected) {
        // Dropping a socket closes it without a report.
        m_listenSocket = nullptr;
        setConnection(nullptr);
        BVRemoteAutomationProviderDelegate::sendDidStop(delegate().get(), this);
        return;
    }
    if (listener)
        listener->disconnectAfterWriting();
    m_listenSocket = nullptr;
    if (socket)
        socket->disconnectAfterWriting();
    setConnection(nullptr);
    m_shouldStop = true;
}

void BVSocketsServerRemoteAutomationProvider::stop(bool force, bool isFailure)
{
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    stop(force);
    if (isFailure)
        BVRemoteAutomationProviderDelegate::sendConnectionFailed(delegate().get(), this, BVConnectionFailureGeneric);
}

void BVSocketsServerRemoteAutomationProvider::sendMessage(const std::string& message)
{
    Ref<TCPSocket> socket = connection();
    if (!socket) {
        NSLog("Error: no client is connected.");
        return;
    }
    if (message.size() > UINT32_MAX) {
        NSLog("Error: message of %lu bytes is too long for one frame; dropped.", static_cast<unsigned long>(message.size()));
        return;
    }
    socket->writeBytes(frameForMessage(message), -1, 0);
}

void BVSocketsServerRemoteAutomationProvider::socketDidAcceptNewSocket(TCPSocket*, TCPSocket* socket)
{
    if (connection()) {
        // Not kept: the new socket closes when the callback lets go of it.
        NSLog("Connection attempt rejected. A client is already connected.");
        return;
    }
    NSLog("Connection accepted. Initiating handshake process.");
    setConnection(Ref<TCPSocket>(socket));
    socket->readDataToLength(4, -1, ReadTagLength);
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    BVRemoteAutomationProviderDelegate::sendEstablishedConnection(delegate().get(), this);
}

void BVSocketsServerRemoteAutomationProvider::socketDidReadData(TCPSocket* socket, NSData* data, long tag)
{
    if (!data)
        return;
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    Ref<TCPSocket> keepSocket(socket);
    if (tag == ReadTagLength) {
        if (data->length() != 4)
            return;
        const uint8_t* bytes = data->byteData();
        uint32_t length = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
        if (length > m_maximumFrameLength) {
            NSLog("Error: frame of %u bytes exceeds the maximum of %u bytes; closing the connection.", length, m_maximumFrameLength);
            socket->disconnect();
            return;
        }
        socket->readDataToLength(length, -1, ReadTagBody);
        return;
    }
    if (tag != ReadTagBody)
        return;
    Ref<NSString> text = data->stringUsingUTF8();
    if (!text) {
        NSLog("Error: frame of %lu bytes is not UTF-8 text; dropped.", static_cast<unsigned long>(data->length()));
    } else {
        NSLog("Frame Data Received: %@", BVRemoteAutomationStateMachine::logExcerpt(text->UTF8String()));
        BVRemoteAutomationProviderDelegate::sendReceivedMessage(delegate().get(), this, text.get());
    }
    socket->readDataToLength(4, -1, ReadTagLength);
}

void BVSocketsServerRemoteAutomationProvider::socketDidDisconnect(TCPSocket* socket, NSError* error)
{
    {
        std::lock_guard lock(m_connectionMutex);
        if (m_connectionSocket.get() == socket)
            m_connectionSocket = nullptr;
    }
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(kShutdownReportDelay * NSEC_PER_SEC)), dispatch_get_main_queue(),
        [self = Ref<BVSocketsServerRemoteAutomationProvider>(this), error = Ref<NSError>(error)] { self->shutdownReport(error.get()); });
}

void BVSocketsServerRemoteAutomationProvider::shutdownReport(NSError* error)
{
    if (error)
        NSLog("Client disconnected with error: %@", error);
    else
        NSLog("Client disconnected.");
    Ref<BVSocketsServerRemoteAutomationProvider> keepAlive(this);
    BVRemoteAutomationProviderDelegate::sendConnectionEnded(delegate().get(), this);
    if (m_shouldStop) {
        m_shouldStop = false;
        BVRemoteAutomationProviderDelegate::sendDidStop(delegate().get(), this);
    }
}
