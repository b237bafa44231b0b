/*
 * Runs a WebSocket client against a local test server and checks which callbacks its delegate
 * gets, in what order and with which codes. The fixture opens a socket whose delegate is an event
 * log, then a test spins the run loop until the log or the server shows the awaited state. Where a
 * test opens several sockets in turn, a fresh log replaces the old one first, because the waits
 * look at everything logged so far. The keepalive tests put a manual clock in place before the
 * socket exists and decide themselves when virtual time may move.
 */
#include "BeastTestServers.h"
#include "WebSocket.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSURLRequest.h"
#include "RunLoopTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// Records a socket's callbacks in order.
class WebSocketEventLog : public NSObject {
    OBJC_CLASS(WebSocketEventLog, NSObject)
public:
    std::vector<std::string> events;
    std::vector<Ref<NSObject>> messages;
    long closeCode { 0 };
    std::string closeReason;
    bool closeWasClean { false };
    Ref<NSError> error;
    size_t pongs { 0 };

    void didOpen(WebSocket*) { events.push_back("open"); }
    void didReceiveMessage(WebSocket*, NSObject* message)
    {
        // Whatever is not an NSString is logged as "binary", so a test that cares about the type
        // must still cast the stored message to NSData.
        events.push_back(objc_cast<NSString>(message) ? "text" : "binary");
        // The reference taken here keeps the message readable after the callback has returned.
        messages.emplace_back(message);
    }
    void didClose(WebSocket*, long code, NSString* reason, bool clean)
    {
        events.push_back("close");
        closeCode = code;
        // A null reason is stored as an empty string, since a std::string must not be built from a
        // null pointer.
        closeReason = reason ? reason->UTF8String() : "";
        closeWasClean = clean;
    }
    void didFail(WebSocket*, NSError* failure)
    {
        events.push_back("fail");
        error = Ref<NSError>(failure);
    }
    void didReceivePong(WebSocket*, NSData*) { ++pongs; }
    // Counts either way a connection can finish, so a wait built on it also returns when a close
    // was expected but a failure came.
    bool ended() const { return std::count(events.begin(), events.end(), "close") + std::count(events.begin(), events.end(), "fail") > 0; }
    bool opened() const { return std::count(events.begin(), events.end(), "open") > 0; }

    // Binds each handler to its delegate selector. The strings must match the protocol's selectors
    // exactly, colons included.
    static void describe(objc::ClassBuilder<WebSocketEventLog>& b)
    {
        b.adoptsProtocol(WebSocketDelegate::protocolName());
        b.method<&WebSocketEventLog::didOpen>("webSocketDidOpen:");
        b.method<&WebSocketEventLog::didReceiveMessage>("webSocket:didReceiveMessage:");
        b.method<&WebSocketEventLog::didClose>("webSocket:didCloseWithCode:reason:wasClean:");
        b.method<&WebSocketEventLog::didFail>("webSocket:didFailWithError:");
        b.method<&WebSocketEventLog::didReceivePong>("webSocket:didReceivePong:");
    }
};
OBJC_IMPLEMENT_CLASS(WebSocketEventLog)

namespace {

using beasttest::TestWebSocketServer;

constexpr const char* kProtocol = "bv-automation-protocol";

class WebSocketTest : public RunLoopTestBase {
protected:
    // Interval and delegate are set before open(), so no callback can come too early for the log.
    // The caller has to keep the returned reference: dropping the last one closes the connection,
    // as ReleasedSocketClosesQuietly shows.
    Ref<WebSocket> openSocket(const std::string& url, double keepalive = 0)
    {
        auto socket = WebSocket::initWithURLRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(url)), { kProtocol });
        socket->setKeepaliveInterval(keepalive);
        socket->setDelegate(events.get());
        socket->open();
        return socket;
    }
    // Returns on a failure too, instead of waiting for an open that will not come. Callers
    // therefore check afterwards which of the two happened.
    void waitOpen() { spinUntil([&] { return events->opened() || events->ended(); }); }
    void waitEnd() { spinUntil([&] { return events->ended(); }); }
    // Joins domain and code, as in "NSPOSIXErrorDomain 61", so one comparison covers both. Without
    // an error it gives "no error", which makes a missing failure a readable mismatch rather than
    // a null dereference.
    std::string errorText() const { return events->error ? events->error->domain() + " " + std::to_string(events->error->code()) : "no error"; }

    TestCertificateAuthority authority;
    // Must stay below authority: members are built in the order of declaration, and this one is
    // built from authority.
    ScopedTrustedCA trusted { authority };
    Ref<WebSocketEventLog> events = make<WebSocketEventLog>();
};

class WebSocketExchangeTest : public WebSocketTest, public testing::WithParamInterface<bool> { };

TEST_P(WebSocketExchangeTest, TextBothWaysBinaryReportedAsSuchThenCleanClose)
{
    TestWebSocketServer::Options options;
    if (GetParam())
        options.tls = authority.issue("DNS:localhost");
    TestWebSocketServer server(options);
    auto socket = openSocket(server.url("localhost"));
    waitOpen();
    // An assertion that ends the test, because everything below needs an open connection.
    ASSERT_EQ(events->events, std::vector<std::string> { "open" }) << errorText();
    EXPECT_EQ(socket->readyState(), WebSocketOpen);
    EXPECT_EQ(socket->protocol(), kProtocol);
    EXPECT_EQ(server.lastOfferedProtocols(), kProtocol);
    EXPECT_EQ(server.lastHostHeader(), "localhost:" + std::to_string(server.port()));

    socket->send(R"({"id":"1"})");
    socket->send("second");
    // Both messages must be there before the copy is indexed at 0 and 1.
    spinUntil([&] { return server.messageCount() == 2; });
    auto received = server.messages();
    EXPECT_TRUE(received[0].text);
    EXPECT_EQ(received[0].data, R"({"id":"1"})");
    EXPECT_EQ(received[1].data, "second");

    server.sendText("from the server");
    // The length is given because the data starts with a zero byte; built from the bare literal,
    // the string would be empty.
    server.sendBinary(std::string("\x00\x01\xff", 3));
    spinUntil([&] { return events->messages.size() == 2; });
    EXPECT_EQ(events->events, (std::vector<std::string> { "open", "text", "binary" }));
    EXPECT_EQ(objc_cast<NSString>(events->messages[0].get())->UTF8String(), "from the server");
    auto* binary = objc_cast<NSData>(events->messages[1].get());
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->byteVector(), (std::vector<uint8_t> { 0x00, 0x01, 0xff }));

    socket->close();
    waitEnd();
    EXPECT_EQ(events->events.back(), "close");
    EXPECT_EQ(events->closeCode, WebSocketStatusNormal);
    EXPECT_TRUE(events->closeWasClean);
    EXPECT_EQ(socket->readyState(), WebSocketClosed);
    // The server counts the close on its own side, possibly later than the client reports its end,
    // so this is waited for rather than checked at once.
    spinUntil([&] { return server.closesReceived() == 1; });
}

INSTANTIATE_TEST_SUITE_P(PlainAndTLS, WebSocketExchangeTest, testing::Values(false, true), [](const auto& info) { return info.param ? "TLS" : "Plain"; });

TEST_F(WebSocketTest, OpeningHandshakeFailuresCarryTheirCodes)
{
    struct Case {
        const char* name;
        std::string protocolReply;
        unsigned status;
        long code;
    };
    // A 403 or 500 is reported as an HTTP status error. A 200 is no refusal, but it is not the 101
    // that switches protocols either, so it counts as an invalid handshake, like a missing or
    // unoffered subprotocol.
    const Case cases[] = {
        { "no subprotocol in the answer", "", 0, WebSocketErrorInvalidHandshake },
        { "a subprotocol not offered", "other-protocol", 0, WebSocketErrorInvalidHandshake },
        { "forbidden", kProtocol, 403, WebSocketErrorHTTPStatus },
        { "server error", kProtocol, 500, WebSocketErrorHTTPStatus },
        { "a success status but no upgrade", kProtocol, 200, WebSocketErrorInvalidHandshake },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the previous case's "fail" still in the log, waitEnd() would return before this
        // socket had done anything.
        events = make<WebSocketEventLog>();
        TestWebSocketServer::Options options;
        options.protocolReply = c.protocolReply;
        options.refuseWithStatus = c.status;
        TestWebSocketServer server(options);
        auto socket = openSocket(server.url());
        waitEnd();
        // The failure stands alone: no "open" before it and no "close" after it.
        EXPECT_EQ(events->events, std::vector<std::string> { "fail" });
        EXPECT_EQ(errorText(), std::string(WebSocketErrorDomain) + " " + std::to_string(c.code));
        EXPECT_EQ(socket->readyState(), WebSocketClosed);
    }
}

TEST_F(WebSocketTest, RefusedConnectionPassesCode61)
{
    // Nothing listens on this port, so the connection is refused. 61 is ECONNREFUSED on Apple
    // systems; Linux numbers it 111.
    auto socket = openSocket("ws://127.0.0.1:" + std::to_string(beasttest::unusedLoopbackPort()) + "/agent");
    waitEnd();
    EXPECT_EQ(errorText(), "NSPOSIXErrorDomain 61");
}

TEST_F(WebSocketTest, AddressesThatAreNoWebSocketURLFail)
{
    // In turn: a scheme that is not ws or wss, no host, and user information before the host.
    for (const char* url : { "http://127.0.0.1:1/agent", "wss://", "ws://user@host/x" }) {
        SCOPED_TRACE(url);
        events = make<WebSocketEventLog>();
        auto socket = WebSocket::initWithURLRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(url)), { kProtocol });
        socket->setDelegate(events.get());
        socket->open();
        waitEnd();
        EXPECT_EQ(errorText(), std::string(WebSocketErrorDomain) + " " + std::to_string(WebSocketErrorBadURL));
    }
}

TEST_F(WebSocketTest, TLSVerifiesChainAndHostName)
{
    // Only the fixture's authority is put in the trusted scope, so a certificate from this one
    // fails on its issuer even though its name matches.
    TestCertificateAuthority stranger("Unknown CA");
    struct Case {
        const char* name;
        TestTLSIdentity identity;
        const char* host;
        bool accepted;
    };
    const Case cases[] = {
        { "name matches", authority.issue("DNS:localhost"), "localhost", true },
        { "address matches", authority.issue("IP:127.0.0.1"), "127.0.0.1", true },
        { "certificate for another host name", authority.issue("DNS:runner.example.com"), "localhost", false },
        { "name certificate for an address", authority.issue("DNS:localhost"), "127.0.0.1", false },
        { "issuer not trusted", stranger.issue("DNS:localhost"), "localhost", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events = make<WebSocketEventLog>();
        TestWebSocketServer::Options options;
        options.tls = c.identity;
        TestWebSocketServer server(options);
        auto socket = openSocket(server.url(c.host));
        waitOpen();
        if (c.accepted) {
            EXPECT_EQ(events->events, std::vector<std::string> { "open" }) << errorText();
            socket->close();
            waitEnd();
        } else {
            EXPECT_EQ(errorText(), std::string(WebSocketErrorDomain) + " " + std::to_string(WebSocketErrorTLS));
            // A rejected certificate ends the attempt before the server counts a WebSocket
            // connection.
            EXPECT_EQ(server.connections(), 0u);
        }
    }
}

TEST_F(WebSocketTest, ServerCloseAndDropAreReported)
{
    {
        TestWebSocketServer server;
        auto socket = openSocket(server.url());
        waitOpen();
        server.close(4000, "bye");
        waitEnd();
        EXPECT_EQ(events->events, (std::vector<std::string> { "open", "close" }));
        EXPECT_EQ(events->closeCode, 4000);
        EXPECT_EQ(events->closeReason, "bye");
        EXPECT_TRUE(events->closeWasClean);
    }
    // The old log already holds "open" and "close", which would satisfy both waits below at once.
    events = make<WebSocketEventLog>();
    {
        TestWebSocketServer server;
        auto socket = openSocket(server.url());
        waitOpen();
        server.drop();
        waitEnd();
        // A connection lost after opening is still reported as "close", not "fail"; only the clean
        // flag tells it from a proper closing handshake.
        EXPECT_EQ(events->events.back(), "close");
        EXPECT_FALSE(events->closeWasClean);
    }
}

TEST_F(WebSocketTest, KeepaliveFailsASilentServerOneIntervalAfterTheUnansweredPing)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    TestWebSocketServer::Options options;
    options.silent = true;
    TestWebSocketServer server(options);
    // Taken before the socket exists. The keepalive check shows as a count above this number, and
    // its firing as a return to it.
    size_t timers = loop()->scheduledCalloutCount();
    auto socket = openSocket(server.url(), WebSocket::kDefaultKeepaliveInterval);
    // Time stands still until the first ping has gone and its check is set.
    spinHoldingTime([&] { return loop()->scheduledCalloutCount() > timers || events->ended(); });
    // Time has been held until now, so this is also the moment from which the check's interval
    // runs.
    double opened = clock.now();
    // The idle loop moves virtual time on to the check; then time is held
    // while the failure comes back from the I/O thread.
    spinUntil([&] { return loop()->scheduledCalloutCount() == timers; });
    EXPECT_NEAR(clock.now() - opened, WebSocket::kDefaultKeepaliveInterval, 0.01);
    spinHoldingTime([&] { return events->ended(); });
    EXPECT_EQ(errorText(), std::string(WebSocketErrorDomain) + " " + std::to_string(WebSocketErrorKeepalive));
    EXPECT_EQ(events->error->localizedDescription(), "Server unresponsive to keepalive");
}

TEST_F(WebSocketTest, KeepaliveCyclesWhileTheServerAnswersAndStopsWithTheClose)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    TestWebSocketServer server;
    auto socket = openSocket(server.url(), 5);
    spinHoldingTime([&] { return events->opened() || events->ended(); });
    // The first pong comes before any time has passed. Each advance of 5 then brings the next
    // ping: pongs 1, 2 and 3 are awaited inside the loop and the fourth after it, at 15 seconds.
    for (size_t cycle = 1; cycle <= 3; ++cycle) {
        // The pong has to be in before time moves on; otherwise the check could find its ping
        // unanswered and fail a healthy connection.
        spinHoldingTime([&] { return events->pongs == cycle || events->ended(); });
        clock.advance(5);
    }
    spinHoldingTime([&] { return events->pongs == 4 || events->ended(); });
    EXPECT_EQ(events->events, std::vector<std::string> { "open" }) << errorText();
    socket->close();
    spinHoldingTime([&] { return events->ended(); });
    EXPECT_TRUE(events->closeWasClean);
    // The pending check went with the close (the fixture checks no timer is left).
}

TEST_F(WebSocketTest, ReleasedSocketClosesQuietly)
{
    TestWebSocketServer server;
    {
        auto socket = openSocket(server.url(), 60);
        waitOpen();
    }
    // The server seeing the connection end proves that the release alone closed it. Only then does
    // a log with nothing but "open" show that the delegate was not told.
    spinUntil([&] { return server.ended() == 1; });
    EXPECT_EQ(events->events, std::vector<std::string> { "open" });
}

}
