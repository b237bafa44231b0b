#pragma once

#include "DelegateRelay.h"
#include "NSData.h"
#include "NSError.h"
#include "NSObject.h"
#include "ProtocolTable.h"
#include "Runtime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

inline constexpr const char* TCPSocketErrorDomain = "TCPSocketErrorDomain";

enum TCPSocketError : long {
    TCPSocketBadParamError = 1,
    TCPSocketAlreadyOpenError = 2,
    TCPSocketReadTimeoutError = 3,
    TCPSocketWriteTimeoutError = 4,
    TCPSocketSystemError = 5,
    TCPSocketFrameTooLongError = 6,
};

// Where delegate callbacks run. TCPSocket::mainQueue() posts to the main queue.
using TCPSocketDelegateQueue = NetworkDelegateQueue;

class TCPSocket;

// The delegate protocol: every callback is optional and sent through the
// method table when the delegate answers respondsToSelector:, on the
// delegate queue. Any object answering the selectors may be the delegate.
struct TCPSocketDelegate {
    OBJC_PROTOCOL(TCPSocketDelegate)
    virtual ~TCPSocketDelegate() = default;
    // (listener, new socket)
    virtual void socketDidAcceptNewSocket(TCPSocket*, TCPSocket*) { }
    // (socket, data, tag)
    virtual void socketDidReadData(TCPSocket*, NSData*, long) { }
    // (socket, tag)
    virtual void socketDidWriteData(TCPSocket*, long) { }
    // (socket, error): null for a close that was asked for.
    virtual void socketDidDisconnect(TCPSocket*, NSError*) { }
    using Methods = objc::ProtocolMethods<
        objc::Optional<&TCPSocketDelegate::socketDidAcceptNewSocket, "socket:didAcceptNewSocket:">,
        objc::Optional<&TCPSocketDelegate::socketDidReadData, "socket:didReadData:withTag:">,
        objc::Optional<&TCPSocketDelegate::socketDidWriteData, "socket:didWriteDataWithTag:">,
        objc::Optional<&TCPSocketDelegate::socketDidDisconnect, "socketDidDisconnect:withError:">>;
};
inline constexpr const char* TCPSocketDelegateProtocolName = TCPSocketDelegate::protocolName();

// An asynchronous TCP socket: a listener that accepts connections, or one
// accepted connection. All I/O runs on the network I/O thread; every method
// may be called from any thread. Reads are served in the order requested,
// each with exactly the asked length; writes are queued and sent in order. A
// socket that is released closes itself without further callbacks. An
// accepted socket starts with its listener's delegate and queue; a listener
// whose delegate does not take an accepted socket (does not implement the
// accept callback, or drops the socket) closes it.
class TCPSocket : public NSObject {
    OBJC_CLASS(TCPSocket, NSObject)
public:
    TCPSocket();
    TCPSocket(NSObject* delegate, TCPSocketDelegateQueue delegateQueue);
    ~TCPSocket() override;

    static TCPSocketDelegateQueue mainQueue();

    Ref<NSObject> delegate() const;
    void setDelegate(NSObject* delegate);
    void setDelegateQueue(TCPSocketDelegateQueue queue);

    // Listens on every interface (IPv6 and IPv4 where the host has both).
    // Port 0 picks a free port: see localPort(). Answers false and sets
    // `error` when the port cannot be opened or the socket is already in use.
    bool acceptOnPort(uint16_t port, Ref<NSError>* error = nullptr);
    // Listens on one interface given as a numeric address ("127.0.0.1", "::1")
    // or "localhost"; empty means every interface.
    bool acceptOnInterface(const std::string& interface, uint16_t port, Ref<NSError>* error = nullptr);

    // Reads exactly `length` bytes (0 is allowed and answered at once). A
    // time-out below or equal to zero means none; otherwise the socket closes
    // with TCPSocketReadTimeoutError if the bytes have not all arrived in time.
    void readDataToLength(size_t length, double timeout, long tag);
    // Reads one frame: a 4-byte big-endian byte count, then that many bytes,
    // delivered together as one read of the body. A count above
    // `maximumLength` closes the socket with TCPSocketFrameTooLongError.
    void readFrame(uint32_t maximumLength, double timeout, long tag);
    // Queues the bytes; the write callback comes once they are all sent. With
    // no write queued before them they go out from the calling thread, as far
    // as the socket's buffer takes them.
    void writeData(const NSData* data, double timeout, long tag);
    void writeBytes(std::vector<uint8_t> bytes, double timeout, long tag);

    // Closes now; queued writes are dropped. The disconnect callback follows,
    // even when the caller drops the socket right after asking.
    void disconnect();
    // Closes once every queued write is sent; reads stop at once. The socket
    // keeps itself alive until then and reports its disconnect.
    void disconnectAfterWriting();

    // True for an open accepted connection; a listener is never "connected".
    bool isConnected() const;
    bool isListening() const;
    // For an accepted connection, without waiting: whether it has closed or
    // its peer has ended its side (end of stream, hang-up or error), even
    // when that has not been read yet.
    bool hasPeerClosed() const;
    // The listener's port (useful after port 0); 0 when not listening.
    uint16_t localPort() const;
    // The peer's address and port of a connection; empty and 0 otherwise.
    std::string connectedHost() const;
    uint16_t connectedPort() const;

    struct Impl;

private:
    friend struct Impl;

    DelegateRelay m_relay;
    std::shared_ptr<Impl> m_impl;
};
