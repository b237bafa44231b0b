#pragma once

#include "NSData.h"
#include "NSError.h"
#include "NSObject.h"
#include "NSRunLoop.h"
#include "NSURLRequest.h"
#include "ProtocolTable.h"
#include "Runtime.h"
#include "DelegateRelay.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr const char* WebSocketErrorDomain = "WebSocketErrorDomain";

// Error codes of the WebSocketErrorDomain. Socket errors come in the
// NSPOSIXErrorDomain, with refused and unreachable in the numbering the
// agent expects (61 and 65).
enum WebSocketErrorCode : long {
    // The server answered the opening request with a status of 400 or more.
    WebSocketErrorHTTPStatus = 2132,
    // The opening handshake is invalid: a wrong accept key, another status
    // than 101, or a subprotocol that was not asked for (or none at all when
    // one was).
    WebSocketErrorInvalidHandshake = 2133,
    // The keepalive ping went unanswered.
    WebSocketErrorKeepalive = 2134,
    // The address is no ws or wss URL.
    WebSocketErrorBadURL = 2140,
    // TLS failed: the certificate chain or name was refused, or the handshake broke.
    WebSocketErrorTLS = 2141,
    // The host name did not resolve.
    WebSocketErrorHostNotFound = 2142,
    // A frame broke the protocol, TLS failed, or the connection broke.
    WebSocketErrorProtocol = 2145,
};

inline constexpr long WebSocketPOSIXConnectionRefused = 61;
inline constexpr long WebSocketPOSIXHostUnreachable = 65;

enum WebSocketReadyState : int {
    WebSocketConnecting = 0,
    WebSocketOpen = 1,
    WebSocketClosing = 2,
    WebSocketClosed = 3,
};

// Status codes of the close frame the client sends.
enum WebSocketStatusCode : long {
    WebSocketStatusNormal = 1000,
    WebSocketStatusGoingAway = 1001,
    WebSocketStatusNoStatus = 1005,
    WebSocketStatusAbnormal = 1006,
};

class WebSocket;

// Every callback is optional and sent through the method table on the
// delegate queue (the main queue unless set). After the open, exactly one of
// close and failure ends the connection.
struct WebSocketDelegate {
    OBJC_PROTOCOL(WebSocketDelegate)
    virtual ~WebSocketDelegate() = default;
    virtual void webSocketDidOpen(WebSocket*) { }
    // An NSString for a text message, an NSData for a binary one.
    virtual void webSocketDidReceiveMessage(WebSocket*, NSObject*) { }
    // (socket, status code, reason, clean: the close handshake completed)
    virtual void webSocketDidClose(WebSocket*, long, NSString*, bool) { }
    virtual void webSocketDidFail(WebSocket*, NSError*) { }
    virtual void webSocketDidReceivePong(WebSocket*, NSData*) { }
    using Methods = objc::ProtocolMethods<
        objc::Optional<&WebSocketDelegate::webSocketDidOpen, "webSocketDidOpen:">,
        objc::Optional<&WebSocketDelegate::webSocketDidReceiveMessage, "webSocket:didReceiveMessage:">,
        objc::Optional<&WebSocketDelegate::webSocketDidClose, "webSocket:didCloseWithCode:reason:wasClean:">,
        objc::Optional<&WebSocketDelegate::webSocketDidFail, "webSocket:didFailWithError:">,
        objc::Optional<&WebSocketDelegate::webSocketDidReceivePong, "webSocket:didReceivePong:">>;
};

// An RFC 6455 client over plain TCP ("ws") or verified TLS ("wss": chain,
// host name and SNI). All I/O runs on the network I/O thread; every method may
// be called from any thread. Sends are queued in order. Once open, a keepalive
// pings the server every keepaliveInterval() seconds (Clock time) and fails
// the connection with WebSocketErrorKeepalive when the previous ping got no
// pong. A socket that is released closes itself without further callbacks.
class WebSocket : public NSObject {
    OBJC_CLASS(WebSocket, NSObject)
public:
    static constexpr double kDefaultKeepaliveInterval = 60;
    static constexpr size_t kDefaultMaximumMessageLength = 64u * 1024 * 1024;

    WebSocket(Ref<NSURLRequest> request, std::vector<std::string> protocols);
    ~WebSocket() override;
    static Ref<WebSocket> initWithURLRequest(Ref<NSURLRequest> request, std::vector<std::string> protocols)
    {
        return make<WebSocket>(std::move(request), std::move(protocols));
    }

    NSURLRequest* request() const { return m_request.get(); }
    const std::vector<std::string>& requestedProtocols() const { return m_protocols; }
    // The subprotocol the server chose; empty before the open.
    std::string protocol() const;

    Ref<NSObject> delegate() const;
    void setDelegate(NSObject* delegate);
    void setDelegateQueue(NetworkDelegateQueue queue);

    // Zero or less turns the keepalive off. Set before open().
    double keepaliveInterval() const { return m_keepaliveInterval; }
    void setKeepaliveInterval(double seconds) { m_keepaliveInterval = seconds; }
    // A longer message fails the connection. Set before open().
    void setMaximumMessageLength(size_t length) { m_maximumMessageLength = length; }

    // Connects and shakes hands; once only.
    void open();
    // Queued while open; dropped otherwise.
    void send(std::string text);
    void sendData(std::vector<uint8_t> bytes);
    void sendPing(std::vector<uint8_t> payload = {});
    // Starts the close handshake (code 1000); while connecting, gives the
    // attempt up and reports an unclean close.
    void close();
    void closeWithCode(long code, std::string reason);

    WebSocketReadyState readyState() const;

    struct Impl;

private:
    friend struct Impl;

    Ref<NSURLRequest> m_request;
    std::vector<std::string> m_protocols;
    double m_keepaliveInterval { kDefaultKeepaliveInterval };
    size_t m_maximumMessageLength { kDefaultMaximumMessageLength };
    DelegateRelay m_relay { nullptr, mainDelegateQueue() };
    std::shared_ptr<Impl> m_impl;
};
