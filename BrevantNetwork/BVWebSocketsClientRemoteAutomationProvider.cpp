/*
 * Connects out to a WebSocket server, either directly or, for a cloud provider, after an HTTPS
 * lookup whose JSON reply names the server. start() opens the socket at once or leaves that to the
 * end of the lookup, and the socket's callbacks then become delegate events. Callbacks from a
 * socket or lookup other than the current one are ignored by comparing pointers, so the member has
 * to be set before the work starts. m_shouldStop tells a close asked for here from one made by the
 * server, and m_endReported keeps one connection's end from being reported twice.
 */
#include "BVWebSocketsClientRemoteAutomationProvider.h"

#include "BVJSONSerialization.h"
#include "BVRemoteAutomationProviderDelegate.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSURLRequest.h"
#include "ProtocolSend.h"

#include <algorithm>
#include <cctype>

OBJC_IMPLEMENT_CLASS(BVWebSocketsClientRemoteAutomationProvider)

namespace {

using Delegate = BVRemoteAutomationProviderDelegate;
constexpr auto kWebSocketReceivedMessage = static_cast<void (Delegate::*)(NSObject*, NSString*)>(&Delegate::remoteAutomationProvider);

constexpr const char* kDidReceiveDataName = "-[BVWebSocketsClientRemoteAutomationProvider connection:didReceiveData:]";
constexpr const char* kDidFinishLoadingName = "-[BVWebSocketsClientRemoteAutomationProvider connectionDidFinishLoading:]";
constexpr const char* kDidFailName = "-[BVWebSocketsClientRemoteAutomationProvider connection:didFailWithError:]";
constexpr const char* kStartName = "-[BVWebSocketsClientRemoteAutomationProvider start]";

std::string lowercased(std::string text)
{
    // The parameter is unsigned because std::tolower is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Everything but the unreserved characters is escaped, so a key holding
// "&", "=" or "+" stays one query value.
std::string percentEncodedQueryValue(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Works byte by byte, so a UTF-8 character becomes several escapes. The key "a+b=" gives
    // "a%2Bb%3D": '+' is 0x2B, whose high four bits pick '2' and low four pick 'B'.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += char(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

}

void BVWebSocketsClientRemoteAutomationProvider::describe(objc::ClassBuilder<BVWebSocketsClientRemoteAutomationProvider>& b)
{
    b.adopts<BVRemoteAutomationProvider>();
    objc::adoptProtocol<WebSocketDelegate, &WebSocketDelegate::webSocketDidOpen, &WebSocketDelegate::webSocketDidReceiveMessage, &WebSocketDelegate::webSocketDidClose,
        &WebSocketDelegate::webSocketDidFail>(b);
    objc::adoptProtocol<URLConnectionDelegate, &URLConnectionDelegate::connectionDidReceiveResponse, &URLConnectionDelegate::connectionDidReceiveData,
        &URLConnectionDelegate::connectionDidFinishLoading, &URLConnectionDelegate::connectionDidFailWithError>(b);
    b.getter<&BVWebSocketsClientRemoteAutomationProvider::shouldStop>("shouldStop");
}

const std::vector<BVWebSocketsClientRemoteAutomationProvider::LookupHost>& BVWebSocketsClientRemoteAutomationProvider::lookupHosts()
{
    // Deployment settings: the first marker found in the lower-cased address wins.
    static const std::vector<LookupHost> hosts {
        { "-dev.", "cloud-dev.quorbel.com" },
        { "-qa.", "cloud-qa.quorbel.com" },
        { "-staging.", "cloud-staging.quorbel.com" },
    };
    return hosts;
}

const char* BVWebSocketsClientRemoteAutomationProvider::defaultLookupHost()
{
    return "cloud.quorbel.com";
}

// Turns a wss address into the lookup URL for its deployment. An address with another scheme is
// taken to be the lookup URL already and returned unchanged, so one obtained from connectionInfo()
// can be passed in again. A null address gives null.
Ref<NSURL> BVWebSocketsClientRemoteAutomationProvider::lookupURLForAddress(NSURL* address, std::string_view sharedKey)
{
    if (!address)
        return nullptr;
    if (lowercased(address->scheme()) != "wss")
        return Ref<NSURL>(address);
    std::string lower = lowercased(address->absoluteString());
    const char* host = defaultLookupHost();
    for (const LookupHost& entry : lookupHosts()) {
        // The marker may stand anywhere in the address. One containing "-qa." fails on the first
        // entry and stops at the second; one with no marker keeps the default host.
        if (lower.find(entry.marker) != std::string::npos) {
            host = entry.host;
            break;
        }
    }
    return NSURL::URLWithString(std::string("https://") + host + kLookupPath + "?sharedKey=" + percentEncodedQueryValue(sharedKey));
}

BVWebSocketsClientRemoteAutomationProvider::BVWebSocketsClientRemoteAutomationProvider(Ref<NSURL> url, int providerMode, std::string hackFixSharedKey)
    : m_providerMode(providerMode)
{
    // At most one of the two URLs is set here, and start() chooses its route by whether m_cloudUrl
    // is there. A cloud provider gets its m_serverUrl later, from the lookup reply.
    if (isCloud())
        m_cloudUrl = lookupURLForAddress(url.get(), hackFixSharedKey);
    else
        m_serverUrl = std::move(url);
}

void BVWebSocketsClientRemoteAutomationProvider::dealloc()
{
    // The socket may outlive this object, and its callbacks must not reach it any more.
    if (m_webSocket)
        m_webSocket->setDelegate(nullptr);
    NSObject::dealloc();
}

BVWebSocketsClientRemoteAutomationProvider::~BVWebSocketsClientRemoteAutomationProvider()
{
    if (m_urlConnection)
        m_urlConnection->cancel();
}

Ref<WebSocket> BVWebSocketsClientRemoteAutomationProvider::webSocket() const
{
    std::lock_guard lock(m_webSocketMutex);
    return m_webSocket;
}

void BVWebSocketsClientRemoteAutomationProvider::setWebSocket(Ref<WebSocket> socket)
{
    Ref<WebSocket> old;
    {
        std::lock_guard lock(m_webSocketMutex);
        // The old socket is released when `old` goes out of scope, after the lock is gone, so its
        // teardown does not run under the mutex.
        old = std::exchange(m_webSocket, std::move(socket));
    }
}

Ref<NSObject> BVWebSocketsClientRemoteAutomationProvider::connectionInfo()
{
    // A cloud provider hands out its lookup address, not the server address the last lookup
    // returned.
    return BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(isCloud() ? m_cloudUrl : m_serverUrl, m_providerMode);
}

void BVWebSocketsClientRemoteAutomationProvider::start()
{
    // A new attempt may report its own end again.
    m_endReported = false;
    if (!m_cloudUrl) {
        startWebSocket();
        return;
    }
    // The reply decides where the agent connects: it must come over verified TLS.
    if (lowercased(m_cloudUrl->scheme()) != "https") {
        NSLog("%s - The lookup address must be an https URL: %@", kStartName, m_cloudUrl.get());
        // After start() has returned, so the machine is started when it hears.
        dispatch_async(dispatch_get_main_queue(), [self = Ref<BVWebSocketsClientRemoteAutomationProvider>(this)] { self->reportFailure(BVConnectionFailureGeneric); });
        return;
    }
    m_responseData.clear();
    auto connection = make<URLConnection>(NSURLRequest::requestWithURL(m_cloudUrl), this);
    // Limits the body inside the connection as well; connectionDidReceiveData() checks the
    // collected total against the same cap.
    connection->setMaximumBodyLength(kMaximumLookupReplyLength);
    // Stored before start(), because the callbacks ignore a connection that is not this member.
    m_urlConnection = connection;
    connection->start();
}

void BVWebSocketsClientRemoteAutomationProvider::startWebSocket()
{
    NSLog("BVWebSocketsClientRemoteAutomationProvider - start");
    // Starting while a socket is held does nothing, even if that socket has closed; retry()
    // therefore drops it first.
    if (webSocket())
        return;
    auto socket = WebSocket::initWithURLRequest(NSURLRequest::requestWithURL(m_serverUrl), { kSubprotocol });
    socket->setKeepaliveInterval(m_keepaliveInterval);
    socket->setDelegate(this);
    // Set before open(), so that the first callback already finds its socket to be the current
    // one.
    setWebSocket(socket);
    socket->open();
}

void BVWebSocketsClientRemoteAutomationProvider::sendMessage(const std::string& message)
{
    // The local reference keeps the socket alive during the send even if another thread replaces
    // it. Without a socket the message is dropped.
    if (Ref<WebSocket> socket = webSocket())
        socket->send(message);
}

// Takes one of four routes: a lookup is cancelled and reported at once, a forced stop drops the
// socket and reports at once, a socket already closing, closed or absent is reported from the main
// queue, and an open or connecting one is closed and reported by its own callback.
void BVWebSocketsClientRemoteAutomationProvider::stop(bool force)
{
    NSLog("stop - WebSockets Provider");
    // Reports below may make the machine drop this transport.
    Ref<BVWebSocketsClientRemoteAutomationProvider> keepAlive(this);
    // Sent ahead of the reports below, so the machine can move to a stopping state before it hears
    // did-stop.
    objc::send<&Delegate::remoteAutomationProviderWillStop>(delegate(), this);
    // Emptying the member before the cancel makes late lookup callbacks fail their pointer check.
    if (Ref<URLConnection> lookup = std::exchange(m_urlConnection, nullptr)) {
        lookup->cancel();
        reportEnded();
        reportDidStop();
        return;
    }
    Ref<WebSocket> socket = webSocket();
    if (force && socket) {
        NSLog("BVWebSocketsClientRemoteAutomationProvider - forced stop");
        // The delegate is removed before closing, since the end is reported right here and the
        // socket's own close must not report it again.
        socket->setDelegate(nullptr);
        socket->close();
        setWebSocket(nullptr);
        reportEnded();
        reportDidStop();
        return;
    }
    // A stop of our own is under way: its close or failure reports.
    if (m_shouldStop)
        return;
    // A missing socket counts as closed and so takes the deferred route below.
    int state = socket ? socket->readyState() : WebSocketClosed;
    if (state == WebSocketClosing || state == WebSocketClosed) {
        // Nothing left to close (the server closed, or the connection failed
        // or never began): no callback would ever report did-stop, so report
        // it here, after this call, as a close would.
        NSLog("BVWebSocketsClientRemoteAutomationProvider - stop without an open connection");
        if (socket) {
            socket->setDelegate(nullptr);
            setWebSocket(nullptr);
        }
        dispatch_async(dispatch_get_main_queue(), [self = keepAlive] {
            self->reportEnded();
            self->reportDidStop();
        });
        return;
    }
    NSLog("BVWebSocketsClientRemoteAutomationProvider - stop");
    // Set before close(), so the callback takes the close for our own stop and neither retries nor
    // reports a failure.
    m_shouldStop = true;
    socket->close();
}

// After a cancelled lookup or a forced stop, did-stop has already gone out when the failure is
// sent. On the other routes the failure comes first. The provider is kept alive because the
// delegate may release it on did-stop.
void BVWebSocketsClientRemoteAutomationProvider::stop(bool force, bool isFailure)
{
    KeepAlive keepAlive(this);
    stop(force);
    if (isFailure)
        reportFailure(BVConnectionFailureGeneric);
}

void BVWebSocketsClientRemoteAutomationProvider::reportEnded()
{
    if (m_endReported)
        return;
    // Set before the call, so a nested stop() cannot send a second report. After a clean close by
    // the server the end has been reported, and a later stop() adds did-stop alone.
    m_endReported = true;
    objc::send<&Delegate::remoteAutomationProviderConnectionEnded>(delegate(), this);
}

void BVWebSocketsClientRemoteAutomationProvider::reportDidStop()
{
    // Cleared first, so a delegate that starts the provider again from this callback finds no stop
    // under way.
    m_shouldStop = false;
    objc::send<&Delegate::remoteAutomationProviderDidStop>(delegate(), this);
}

void BVWebSocketsClientRemoteAutomationProvider::reportFailure(int code)
{
    objc::send<&Delegate::remoteAutomationProviderConnectionFailed>(delegate(), this, code);
}

// Shared by the close and failure callbacks: once a stop was asked for, either one completes it,
// and an error on the way is not passed on as a failure.
void BVWebSocketsClientRemoteAutomationProvider::finishOwnStop(WebSocket* socket)
{
    socket->setDelegate(nullptr);
    setWebSocket(nullptr);
    reportEnded();
    reportDidStop();
}

// Begins again through start(), so a cloud provider repeats the lookup and may be given another
// server. The old socket is detached before it is closed, which keeps its close from being taken
// for the end of the new attempt.
void BVWebSocketsClientRemoteAutomationProvider::retry()
{
    ++m_retryAttempt;
    if (Ref<WebSocket> socket = webSocket()) {
        socket->setDelegate(nullptr);
        socket->close();
        setWebSocket(nullptr);
    }
    start();
}

void BVWebSocketsClientRemoteAutomationProvider::webSocketDidOpen(WebSocket* socket)
{
    if (socket != webSocket().get())
        return;
    NSLog("BVWebSocketsClientRemoteAutomationProvider - webSocketDidOpen:");
    KeepAlive keepAlive(this);
    // A successful open restores the full number of retries for the next loss.
    m_retryAttempt = 0;
    m_endReported = false;
    objc::send<&Delegate::remoteAutomationProviderEstablishedConnection>(delegate(), this);
}

void BVWebSocketsClientRemoteAutomationProvider::webSocketDidReceiveMessage(WebSocket* socket, NSObject* message)
{
    if (socket != webSocket().get())
        return;
    NSLog("BVWebSocketsClientRemoteAutomationProvider - webSocket:didReceiveMessage:");
    KeepAlive keepAlive(this);
    // Text frames go to the delegate; other kinds are logged and dropped, and the connection stays
    // open.
    if (auto* text = objc_cast<NSString>(message)) {
        objc::send<kWebSocketReceivedMessage>(delegate(), this, text);
        return;
    }
    NSLog("Unsupported type of message data received.");
}

// The checks run in order: our own stop comes first, then a clean close, which is a normal end. An
// unclean close of a cloud connection is retried while attempts remain, and otherwise it is a
// failure.
void BVWebSocketsClientRemoteAutomationProvider::webSocketDidClose(WebSocket* socket, long code, NSString* reason, bool wasClean)
{
    if (socket != webSocket().get())
        return;
    NSLog("BVWebSocketsClientRemoteAutomationProvider - webSocket:didCloseWithCode:reason:wasClean: %ld %@ %d", code, reason, int(wasClean));
    KeepAlive keepAlive(this);
    if (m_shouldStop)
        return finishOwnStop(socket);
    if (wasClean) {
        // The closed socket stays in the member; a later stop() sees its state and reports
        // did-stop without waiting for a callback.
        reportEnded();
        return;
    }
    // Counts retries since the last open, together with those for rejected handshakes in
    // webSocketDidFail(). After kMaximumRetryAttempts of them the next loss is reported.
    if (isCloud() && m_retryAttempt < kMaximumRetryAttempts) {
        retry();
        return;
    }
    reportFailure(BVConnectionFailureGeneric);
}

void BVWebSocketsClientRemoteAutomationProvider::webSocketDidFail(WebSocket* socket, NSError* error)
{
    if (socket != webSocket().get())
        return;
    NSLog("BVWebSocketsClientRemoteAutomationProvider - webSocket:didFailWithError: %@", error);
    KeepAlive keepAlive(this);
    if (m_shouldStop)
        return finishOwnStop(socket);
    std::string domain = error ? error->domain() : std::string();
    long code = error ? error->code() : 0;
    // Unlike an unclean close, a rejected handshake is retried for direct connections as well;
    // those go back to the same server address.
    if (domain == WebSocketErrorDomain && code == WebSocketErrorInvalidHandshake && m_retryAttempt < kMaximumRetryAttempts) {
        retry();
        return;
    }
    // Two POSIX errors get a code of their own so the delegate can tell them apart; the rest,
    // including a missing error or a handshake that used up its retries, stay generic.
    int failure = BVConnectionFailureGeneric;
    if (domain == "NSPOSIXErrorDomain" && code == WebSocketPOSIXConnectionRefused)
        failure = BVConnectionFailureRefused;
    else if (domain == "NSPOSIXErrorDomain" && code == WebSocketPOSIXHostUnreachable)
        failure = BVConnectionFailureHostUnreachable;
    reportFailure(failure);
}

void BVWebSocketsClientRemoteAutomationProvider::connectionDidReceiveResponse(URLConnection* connection, long status)
{
    if (connection != m_urlConnection.get())
        return;
    // A status outside 200 to 299 is logged but does not end the lookup; the body decides in
    // connectionDidFinishLoading().
    if (status < 200 || status >= 300)
        NSLog("BVWebSocketsClientRemoteAutomationProvider - the lookup answered with HTTP status %ld", status);
    // Starts the body afresh, so bytes gathered for an earlier response do not mix with this one.
    m_responseData.clear();
}

void BVWebSocketsClientRemoteAutomationProvider::connectionDidReceiveData(URLConnection* connection, NSData* data)
{
    if (connection != m_urlConnection.get() || !data)
        return;
    // The connection holds no more than the cap; this guards the sum of chunks.
    if (m_responseData.size() + data->length() > kMaximumLookupReplyLength) {
        connection->cancel();
        NSLog("%s - The lookup reply is longer than %lu bytes.", kDidReceiveDataName, static_cast<unsigned long>(kMaximumLookupReplyLength));
        reportFailure(BVConnectionFailureGeneric);
        return;
    }
    const uint8_t* bytes = data->byteData();
    m_responseData.insert(m_responseData.end(), bytes, bytes + data->length());
}

// Gives null unless the body is a JSON object whose "wsUrl" is a string holding a ws or wss URL.
// The scheme is compared in lower case, so "WSS" passes while "https" is refused.
Ref<NSURL> BVWebSocketsClientRemoteAutomationProvider::webSocketURLFromLookupReply(std::string_view body)
{
    nlohmann::json reply;
    Ref<NSError> error;
    if (!bvParseJSON(body, reply, &error)) {
        NSLog("%s: JSONObjectWithData error: %@; data = %@", kDidFinishLoadingName, error.get(), BVRemoteAutomationStateMachine::logExcerpt(body));
        return nullptr;
    }
    Ref<NSURL> url;
    if (reply.is_object()) {
        auto found = reply.find("wsUrl");
        if (found != reply.end() && found->is_string()) {
            url = NSURL::URLWithString(found->get<std::string>());
            // Only a WebSocket address: the reply must not point the agent anywhere else.
            std::string scheme = url ? lowercased(url->scheme()) : std::string();
            if (scheme != "ws" && scheme != "wss")
                url = nullptr;
        }
    }
    if (!url)
        NSLog("%s - The provided QR code or URL did not return a valid server address.", kDidFinishLoadingName);
    return url;
}

void BVWebSocketsClientRemoteAutomationProvider::connectionDidFinishLoading(URLConnection* connection)
{
    if (connection != m_urlConnection.get())
        return;
    KeepAlive keepAlive(this);
    Ref<NSURL> url = webSocketURLFromLookupReply(std::string_view(reinterpret_cast<const char*>(m_responseData.data()), m_responseData.size()));
    if (!url) {
        // The finished lookup stays in m_urlConnection here, so a later stop() takes its lookup
        // route and reports did-stop at once.
        reportFailure(BVConnectionFailureGeneric);
        return;
    }
    // Cleared before the socket starts; otherwise stop() would take its lookup route and leave the
    // socket open.
    m_urlConnection = nullptr;
    m_serverUrl = url;
    startWebSocket();
}

// A failed lookup is not retried: whatever the error, the delegate gets the generic code, and the
// log alone tells an oversized reply from the rest.
void BVWebSocketsClientRemoteAutomationProvider::connectionDidFailWithError(URLConnection* connection, NSError* error)
{
    if (connection != m_urlConnection.get())
        return;
    KeepAlive keepAlive(this);
    if (error && error->domain() == NSURLErrorDomain && error->code() == NSURLErrorDataLengthExceedsMaximum)
        NSLog("%s - The lookup reply is longer than %lu bytes.", kDidFailName, static_cast<unsigned long>(kMaximumLookupReplyLength));
    NSLog("%s - An error occurred while accessing the requested URL.", kDidFailName);
    reportFailure(BVConnectionFailureGeneric);
}
