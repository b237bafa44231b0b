/*
 * Runs a client WebSocket over plain TCP or TLS and reports its events to a delegate. The public
 * methods hand their work to an Impl on a strand, which passes through start(), connected(),
 * openingHandshake() and handshakeDone() before the socket is open. From then on a read loop
 * delivers messages, one queue feeds data writes, another feeds pings and the close frame, and a
 * keepalive cycle fails the connection when no pong arrives. fail() and finishClose() are the two
 * reporting ends: both tear the connection down first, and the finished flag lets only the first
 * of them report. The ready state is atomic and the chosen protocol sits behind a mutex, because
 * callers read them off the strand.
 */
#include "WebSocket.h"

#include "Clock.h"
#include "NetworkAddress.h"
#include "NetworkStrand.h"
#include "NetworkTLS.h"
#include "ProtocolSend.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <algorithm>
#include <deque>
#include <optional>
#include <type_traits>

OBJC_IMPLEMENT_CLASS(WebSocket)
OBJC_IMPLEMENT_PROTOCOL("WebSocketDelegate")

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// For wss this one deadline covers the TLS handshake as well as the TCP connect, since it stays in
// force until openingHandshake() lifts it.
constexpr auto kConnectTimeout = std::chrono::seconds(30);
// Beast applies its handshake limit to the closing handshake too, so a peer that never answers a
// close frame is given up after 30 seconds.
constexpr auto kHandshakeTimeout = std::chrono::seconds(30);

Ref<NSError> webSocketError(long code, std::string description)
{
    return NSError::errorWithDescription(WebSocketErrorDomain, code, std::move(description));
}

// Socket errors keep their domain; refused and unreachable take the numbers
// the agent tells apart.
Ref<NSError> webSocketErrorFromCode(const boost::system::error_code& code)
{
    // These two tests must precede the system category test below, which would pass on the
    // platform's own number: a refused connection is 111 on Linux but 61 on macOS.
    if (code == asio::error::connection_refused)
        return NSError::errorWithDescription("NSPOSIXErrorDomain", WebSocketPOSIXConnectionRefused, code.message());
    if (code == asio::error::host_unreachable)
        return NSError::errorWithDescription("NSPOSIXErrorDomain", WebSocketPOSIXHostUnreachable, code.message());
    if (code.category() == asio::error::get_ssl_category() || code.category() == asio::ssl::error::get_stream_category())
        return webSocketError(WebSocketErrorTLS, NetworkTLS::isCertificateError(code) ? "The server's certificate was refused: " + code.message() : "TLS failed: " + code.message());
    if (code.category() == asio::error::get_netdb_category() || code.category() == asio::error::get_addrinfo_category())
        return webSocketError(WebSocketErrorHostNotFound, code.message());
    if (code.category() == boost::system::system_category() || code.category() == boost::system::generic_category())
        return NSError::errorWithDescription("NSPOSIXErrorDomain", code.value(), code.message());
    // Beast's own errors end up here, among them its timeouts and a message over the length limit.
    return webSocketError(WebSocketErrorProtocol, code.message());
}

}

struct WebSocket::Impl : NetworkStrand<WebSocket::Impl> {
    using PlainStream = websocket::stream<beast::tcp_stream>;
    using SecureStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

    struct Outgoing {
        bool text;
        std::string bytes;
    };
    // One entry of the control queue: a close frame uses the reason, a ping uses the payload.
    struct Control {
        bool isClose;
        std::string pingPayload;
        websocket::close_reason reason;
    };

    Impl(WebSocket* owner, std::vector<std::string> protocols, double keepaliveInterval, size_t maximumMessageLength)
        : owner(owner)
        , resolver(strand)
        , protocols(std::move(protocols))
        , keepaliveInterval(keepaliveInterval)
        , maximumMessageLength(maximumMessageLength)
    {
    }

    const WeakPtr<WebSocket> owner;
    std::atomic<int> readyState { WebSocketConnecting };
    mutable std::mutex protocolMutex;
    std::string chosenProtocol;

    // Everything below is touched on the strand only.
    tcp::resolver resolver;
    std::vector<std::string> protocols;
    double keepaliveInterval;
    size_t maximumMessageLength;
    std::optional<NetworkAddress> address;
    std::shared_ptr<asio::ssl::context> tls;
    // start() sets at most one of these two, by the URL's scheme. Until then both are null and
    // withStream() does nothing.
    std::unique_ptr<PlainStream> plain;
    std::unique_ptr<SecureStream> secure;
    websocket::response_type response;
    beast::flat_buffer readBuffer;
    std::deque<Outgoing> writes;
    bool writing { false };
    // Kept apart from the data writes because Beast lets a ping or close overlap a message write,
    // though not two operations of the same kind. A ping therefore need not wait behind a long
    // message.
    std::deque<Control> controls;
    bool controlBusy { false };
    bool started { false };
    // Cleared when a keepalive ping is queued and set by any pong, including one that answers
    // sendPing(). Incoming messages do not set it.
    bool peerAlive { false };
    // Also cancelled from the caller's thread by close(), so that no check
    // outlives a close that has been asked for.
    std::atomic<NSRunLoop::CalloutID> keepaliveCallout { 0 };
    // Set by close(): the owner stays alive until the close is reported.
    Ref<WebSocket> closingOwner;

    // The two stream types are unrelated, so the function has to be a generic lambda, compiled
    // once for each.
    template<typename F>
    void withStream(F function)
    {
        if (secure)
            function(*secure);
        else if (plain)
            function(*plain);
    }

    Ref<WebSocket> lockOwner() { return owner.lock(); }

    void start(Ref<NSURLRequest> request)
    {
        if (started || finished)
            return;
        started = true;
        NSURL* url = request ? request->URL() : nullptr;
        address = url ? NetworkAddress::parse(url->absoluteString()) : std::nullopt;
        if (!address || (address->scheme != "ws" && address->scheme != "wss")) {
            fail(webSocketError(WebSocketErrorBadURL, "Not a ws or wss URL: " + (url ? url->absoluteString() : std::string("(none)"))));
            return;
        }
        if (address->secure) {
            boost::system::error_code code;
            tls = NetworkTLS::clientContext(code);
            if (tls) {
                secure = std::make_unique<SecureStream>(strand, *tls);
                NetworkTLS::prepareClient(secure->next_layer().native_handle(), address->host, address->hostIsLiteral, code);
            }
            if (code) {
                fail(webSocketErrorFromCode(code));
                return;
            }
        } else {
            plain = std::make_unique<PlainStream>(strand);
        }
        resolver.async_resolve(address->host, std::to_string(address->port), bound([](Impl& impl, const boost::system::error_code& code, const tcp::resolver::results_type& results) {
            if (code)
                return impl.fail(webSocketErrorFromCode(code));
            impl.withStream([&](auto& stream) {
                beast::get_lowest_layer(stream).expires_after(kConnectTimeout);
                beast::get_lowest_layer(stream).async_connect(results, impl.bound([](Impl& impl, const boost::system::error_code& code, const tcp::endpoint&) { impl.connected(code); }));
            });
        }));
    }

    void connected(const boost::system::error_code& code)
    {
        if (code)
            return fail(webSocketErrorFromCode(code));
        withStream([](auto& stream) {
            boost::system::error_code ignored;
            // Turns off Nagle's algorithm so that small frames leave at once. The connection also
            // works without it, hence the ignored error.
            beast::get_lowest_layer(stream).socket().set_option(tcp::no_delay(true), ignored);
        });
        if (secure) {
            secure->next_layer().async_handshake(asio::ssl::stream_base::client, bound([](Impl& impl, const boost::system::error_code& code) {
                if (code)
                    return impl.fail(webSocketErrorFromCode(code));
                impl.openingHandshake();
            }));
            return;
        }
        openingHandshake();
    }

    void openingHandshake()
    {
        // Joins the names into one header value: "chat" and "superchat" become "chat, superchat".
        std::string offered;
        for (const std::string& protocol : protocols)
            offered += (offered.empty() ? "" : ", ") + protocol;
        withStream([&](auto& stream) {
            // The websocket layer has timeouts of its own, so the TCP stream's deadline must be
            // off; left on, it would cut the open connection 30 seconds after the connect began.
            beast::get_lowest_layer(stream).expires_never();
            websocket::stream_base::timeout timeouts {};
            timeouts.handshake_timeout = kHandshakeTimeout;
            // Idle checks and automatic pings stay off in Beast because keepaliveCycle() does that
            // job at the caller's interval.
            timeouts.idle_timeout = websocket::stream_base::none();
            timeouts.keep_alive_pings = false;
            stream.set_option(timeouts);
            stream.set_option(websocket::stream_base::decorator([offered](websocket::request_type& request) {
                request.set(beast::http::field::user_agent, "Brevant WebSocket");
                if (!offered.empty())
                    request.set(beast::http::field::sec_websocket_protocol, offered);
            }));
            stream.read_message_max(maximumMessageLength);
            // The stream stores this callback and the Impl owns the stream, so a strong pointer
            // here would be a cycle that keeps both alive. Beast answers incoming pings by itself,
            // so just pongs matter.
            stream.control_callback([weak = weak_from_this()](websocket::frame_type kind, beast::string_view payload) {
                auto self = weak.lock();
                if (!self || kind != websocket::frame_type::pong)
                    return;
                self->peerAlive = true;
                if (Ref<WebSocket> socket = self->lockOwner())
                    socket->m_relay.post<&WebSocketDelegate::webSocketDidReceivePong>(socket, NSData::dataWithBytes(payload.data(), payload.size()));
            });
            stream.async_handshake(response, address->hostHeader(), address->target, bound([](Impl& impl, const boost::system::error_code& code) { impl.handshakeDone(code); }));
        });
    }

    void handshakeDone(const boost::system::error_code& code)
    {
        // A server that hangs up on the opening request closed the connection, uncleanly.
        if (code == beast::http::error::end_of_stream || code == asio::error::eof)
            return finishClose(WebSocketStatusGoingAway, "Stream end encountered", false);
        // Covers answers that are not a valid upgrade. A 404 is reported as an HTTP status error,
        // while a 302 falls below 400 and counts as an invalid handshake; redirects are not
        // followed.
        if (code == websocket::condition::handshake_failed) {
            unsigned status = response.result_int();
            if (status >= 400)
                return fail(webSocketError(WebSocketErrorHTTPStatus, "Received bad response code from server " + std::to_string(status) + "."));
            return fail(webSocketError(WebSocketErrorInvalidHandshake, "Invalid opening handshake: " + code.message()));
        }
        if (code)
            return fail(webSocketErrorFromCode(code));
        std::string chosen(response[beast::http::field::sec_websocket_protocol]);
        // If protocols were offered, the server has to pick one of them, and an empty choice fails
        // as well. If none were offered, the server's value is stored as it is.
        if (!protocols.empty() && std::find(protocols.begin(), protocols.end(), chosen) == protocols.end()) {
            return fail(webSocketError(WebSocketErrorInvalidHandshake,
                chosen.empty() ? "Server did not accept any of the requested subprotocols." : "Server specified Sec-WebSocket-Protocol that wasn't requested: " + chosen));
        }
        {
            std::lock_guard lock(protocolMutex);
            chosenProtocol = chosen;
        }
        // Set after the protocol, so a caller that sees the open state also finds the protocol in
        // place, and before keepaliveCycle(), which does nothing unless the socket is open.
        readyState = WebSocketOpen;
        readNext();
        // Scheduled before the delegate hears of the opening, so an owner
        // that closes at once finds the keepalive there to cancel.
        keepaliveCycle();
        if (Ref<WebSocket> socket = lockOwner())
            socket->m_relay.post<&WebSocketDelegate::webSocketDidOpen>(socket);
    }

    // Keeps one read outstanding, started again by didRead() after each message. Beast handles
    // control frames inside a read, so without it pongs and the peer's close would go unnoticed.
    void readNext()
    {
        withStream([&](auto& stream) {
            stream.async_read(readBuffer, bound([](Impl& impl, const boost::system::error_code& code, size_t) { impl.didRead(code); }));
        });
    }

    void didRead(const boost::system::error_code& code)
    {
        // The peer's close frame arrived and the closing handshake is complete, so this end is
        // clean. A frame without a code is reported as WebSocketStatusNoStatus.
        if (code == websocket::error::closed) {
            websocket::close_reason reason;
            withStream([&](auto& stream) { reason = stream.reason(); });
            long status = reason.code == websocket::close_code::none ? WebSocketStatusNoStatus : long(reason.code);
            return finishClose(status, std::string(reason.reason.data(), reason.reason.size()), true);
        }
        // Once this side is closing, any other read error means the handshake was not completed,
        // which is an unclean close and not a failure. An end of stream while open is reported as
        // going away.
        if (code == asio::error::eof || (code && readyState == WebSocketClosing))
            return finishClose(readyState == WebSocketClosing ? WebSocketStatusAbnormal : WebSocketStatusGoingAway, "Stream end encountered", false);
        if (code)
            return fail(webSocketErrorFromCode(code));
        bool text = false;
        withStream([&](auto& stream) { text = stream.got_text(); });
        auto bytes = readBuffer.cdata();
        Ref<NSObject> message;
        if (text)
            message = NSString::create(std::string(static_cast<const char*>(bytes.data()), bytes.size()));
        else
            message = NSData::dataWithBytes(bytes.data(), bytes.size());
        // Must follow the creation of the message, as bytes points into this buffer. Without it
        // the next read would append to the old message.
        readBuffer.consume(readBuffer.size());
        if (Ref<WebSocket> socket = lockOwner())
            socket->m_relay.post<&WebSocketDelegate::webSocketDidReceiveMessage>(socket, std::move(message));
        readNext();
    }

    // Messages are dropped without a report unless the socket is open, so nothing sent while
    // connecting is kept for later.
    void queueWrite(bool text, std::string bytes)
    {
        if (finished || readyState != WebSocketOpen)
            return;
        writes.push_back({ text, std::move(bytes) });
        pumpWrites();
    }

    void pumpWrites()
    {
        if (writing || finished || writes.empty())
            return;
        // Beast allows one message write at a time. The flag holds back further calls until the
        // handler clears it and pumps the next entry, which also keeps messages in order.
        writing = true;
        withStream([&](auto& stream) {
            stream.text(writes.front().text);
            // asio::buffer refers to the front entry's bytes without copying them, so the entry is
            // popped in the handler and not here. Adding to the back of a deque leaves references
            // to its elements valid.
            stream.async_write(asio::buffer(writes.front().bytes), bound([](Impl& impl, const boost::system::error_code& code, size_t) {
                impl.writing = false;
                if (code) {
                    // A write cut short by a close under way is no failure of its own.
                    if (impl.readyState == WebSocketClosing)
                        return;
                    return impl.fail(webSocketErrorFromCode(code));
                }
                impl.writes.pop_front();
                impl.pumpWrites();
            }));
        });
    }

    void queueControl(Control control)
    {
        if (finished)
            return;
        controls.push_back(std::move(control));
        pumpControls();
    }

    // Sends one control frame at a time; the entry in flight stays at the front until its handler
    // pops it.
    void pumpControls()
    {
        if (controlBusy || finished || controls.empty())
            return;
        controlBusy = true;
        Control& control = controls.front();
        withStream([&](auto& stream) {
            auto done = bound([isClose = control.isClose](Impl& impl, const boost::system::error_code& code) {
                impl.controlBusy = false;
                impl.controls.pop_front();
                if (isClose) {
                    // The read usually reports the close first; this covers a peer that never answered.
                    if (code && code != websocket::error::closed)
                        return impl.finishClose(WebSocketStatusAbnormal, "", false);
                    websocket::close_reason reason;
                    impl.withStream([&](auto& stream) { reason = stream.reason(); });
                    return impl.finishClose(reason.code == websocket::close_code::none ? WebSocketStatusNoStatus : long(reason.code), std::string(reason.reason.data(), reason.reason.size()), true);
                }
                // A ping that fails while the socket is closing is passed over, so the queue moves
                // on to the close frame waiting behind it.
                if (code && impl.readyState == WebSocketOpen)
                    return impl.fail(webSocketErrorFromCode(code));
                impl.pumpControls();
            });
            if (control.isClose)
                stream.async_close(control.reason, std::move(done));
            else
                stream.async_ping(websocket::ping_data(control.pingPayload.data(), control.pingPayload.size()), std::move(done));
        });
    }

    // While connecting there is no way to send a close frame, so the close is reported at once
    // with the caller's code and as unclean. In the closing or closed state a further call is
    // ignored.
    void close(long code, std::string reason, Ref<WebSocket> keepOwner)
    {
        if (finished)
            return;
        int state = readyState;
        if (state == WebSocketConnecting) {
            closingOwner = std::move(keepOwner);
            return finishClose(code, "Closed before the connection opened", false);
        }
        if (state != WebSocketOpen)
            return;
        // Owner and Impl now hold each other. fail() and finishClose() break the cycle by clearing
        // this reference after they have posted their report.
        closingOwner = std::move(keepOwner);
        // From here queueWrite() refuses new messages, and errors of pending reads, writes and
        // pings count as part of the close.
        readyState = WebSocketClosing;
        // closeWithCode() has already cancelled on the caller's thread, but a cycle running on the
        // strand in the meantime may have scheduled a new check.
        cancelKeepalive();
        // Pings not yet sent are dropped; the close goes next.
        if (controlBusy)
            controls.erase(controls.begin() + 1, controls.end());
        else
            controls.clear();
        // A control frame carries at most 125 bytes and the close code takes 2 of them, which
        // leaves 123 for the reason.
        if (reason.size() > 123)
            reason.resize(123);
        websocket::close_reason frame(static_cast<uint16_t>(code));
        frame.reason = reason;
        queueControl({ true, {}, frame });
    }

    // Sends a ping and schedules a check one interval later; an interval that is zero, negative or
    // NaN turns this off. With 20 seconds, a ping at 0 is checked at 20. If a pong came, the next
    // ping goes out then, so a peer that dies just after answering is noticed at 40.
    void keepaliveCycle()
    {
        if (!(keepaliveInterval > 0) || finished || readyState != WebSocketOpen)
            return;
        peerAlive = false;
        queueControl({ false, {}, {} });
        // The callout fires on the main run loop, so the check hops back to the strand. The weak
        // pointer keeps a pending callout from holding the Impl.
        keepaliveCallout = NSRunLoop::mainRunLoop()->scheduleCallout(Clock::current().now() + keepaliveInterval, 0, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->onStrand([](Impl& impl) { impl.keepaliveCheck(); });
        });
    }

    void keepaliveCheck()
    {
        // This callout has fired, so its id is forgotten before a new cycle stores another.
        keepaliveCallout.exchange(0);
        if (finished || readyState != WebSocketOpen)
            return;
        if (peerAlive)
            keepaliveCycle();
        else
            fail(webSocketError(WebSocketErrorKeepalive, "Server unresponsive to keepalive"));
    }

    void cancelKeepalive()
    {
        // The exchange hands the id to a single caller, so the strand and the caller's thread
        // cannot both cancel the same callout.
        if (NSRunLoop::CalloutID id = keepaliveCallout.exchange(0))
            NSRunLoop::mainRunLoop()->cancelCallout(id);
    }

    // Ends the connection without a word to the peer.
    void tearDown()
    {
        // Set first, so that the guards elsewhere turn away work from here on. This method posts
        // nothing itself; fail() and finishClose() do so after it, when readyState already says
        // closed.
        finished = true;
        readyState = WebSocketClosed;
        cancelKeepalive();
        boost::system::error_code ignored;
        resolver.cancel();
        // Closing the socket makes pending operations end with an error. The stream objects stay,
        // because those operations still refer to them.
        withStream([&](auto& stream) {
            auto& socket = beast::get_lowest_layer(stream).socket();
            if (socket.is_open()) {
                socket.shutdown(tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
            }
        });
        writes.clear();
        controls.clear();
    }

    void fail(Ref<NSError> error)
    {
        if (finished)
            return;
        tearDown();
        if (Ref<WebSocket> socket = lockOwner())
            socket->m_relay.post<&WebSocketDelegate::webSocketDidFail>(socket, std::move(error));
        closingOwner = nullptr;
    }

    // During a close both the pending read and the close operation can get here. The first one
    // reports and the other finds finished set.
    void finishClose(long code, std::string reason, bool clean)
    {
        if (finished)
            return;
        tearDown();
        if (Ref<WebSocket> socket = lockOwner())
            socket->m_relay.post<&WebSocketDelegate::webSocketDidClose>(socket, code, NSString::create(std::move(reason)), clean);
        closingOwner = nullptr;
    }
};

WebSocket::WebSocket(Ref<NSURLRequest> request, std::vector<std::string> protocols)
    : m_request(std::move(request))
    , m_protocols(std::move(protocols))
{
}

// Goes straight to tearDown(), so the peer gets no close frame and the delegate no report. The
// callout is cancelled here already, without waiting for the strand.
WebSocket::~WebSocket()
{
    if (!m_impl)
        return;
    m_impl->cancelKeepalive();
    m_impl->onStrand([](Impl& impl) { impl.tearDown(); });
}

// Empty until the opening handshake has succeeded. The lock is needed because handshakeDone()
// writes the string on the strand.
std::string WebSocket::protocol() const
{
    if (!m_impl)
        return {};
    std::lock_guard lock(m_impl->protocolMutex);
    return m_impl->chosenProtocol;
}

Ref<NSObject> WebSocket::delegate() const
{
    return m_relay.delegate();
}

void WebSocket::setDelegate(NSObject* delegate)
{
    m_relay.setDelegate(delegate);
}

void WebSocket::setDelegateQueue(NetworkDelegateQueue queue)
{
    m_relay.setQueue(std::move(queue));
}

// An existing m_impl makes this a no-op, also after a close, so a WebSocket object connects once.
// Protocols, keepalive interval and length limit are copied here; later changes do not reach the
// Impl.
void WebSocket::open()
{
    if (m_impl)
        return;
    m_impl = std::make_shared<Impl>(this, m_protocols, m_keepaliveInterval, m_maximumMessageLength);
    m_impl->onStrand([request = m_request](Impl& impl) { impl.start(request); });
}

// Returns before anything is sent. The state is tested on the strand, in queueWrite(), so a call
// made before the socket opens has no effect.
void WebSocket::send(std::string text)
{
    if (m_impl)
        m_impl->onStrand([text = std::move(text)](Impl& impl) mutable { impl.queueWrite(true, std::move(text)); });
}

void WebSocket::sendData(std::vector<uint8_t> bytes)
{
    if (m_impl)
        m_impl->onStrand([bytes = std::string(bytes.begin(), bytes.end())](Impl& impl) mutable { impl.queueWrite(false, std::move(bytes)); });
}

void WebSocket::sendPing(std::vector<uint8_t> payload)
{
    // 125 bytes is the protocol's limit for a control frame; a longer payload is cut and not
    // refused.
    if (payload.size() > 125)
        payload.resize(125);
    if (m_impl) {
        m_impl->onStrand([payload = std::string(payload.begin(), payload.end())](Impl& impl) mutable {
            // Tested on the strand, where the state changes are made, so that no ping is queued
            // behind a close frame.
            if (impl.readyState == WebSocketOpen)
                impl.queueControl({ false, std::move(payload), {} });
        });
    }
}

void WebSocket::close()
{
    closeWithCode(WebSocketStatusNormal, {});
}

void WebSocket::closeWithCode(long code, std::string reason)
{
    if (!m_impl)
        return;
    m_impl->cancelKeepalive();
    // The reference to self keeps the owner alive until the strand runs this, and close() then
    // holds it until the end is reported. A caller may drop its own reference right after the
    // call.
    m_impl->onStrand([code, reason = std::move(reason), self = Ref<WebSocket>(this)](Impl& impl) mutable { impl.close(code, std::move(reason), std::move(self)); });
}

// Before open() there is no Impl, and the answer is the same as during the connect.
WebSocketReadyState WebSocket::readyState() const
{
    return m_impl ? WebSocketReadyState(m_impl->readyState.load()) : WebSocketConnecting;
}
