/*
 * Runs the WebSocket client provider against local test servers and compares the delegate events
 * it reports, in order, with the expected list. A test starts the provider on a URL, turns the run
 * loop until an event arrives, and settles to catch surplus ones. In most modes the provider
 * connects straight to the URL; in cloud mode it first asks an https address for JSON whose
 * "wsUrl" names the server to connect to. The tests cover exchange, failure codes, retries,
 * keepalive, the kinds of stop and that lookup. A certificate authority trusted for the length of
 * each test makes local TLS work.
 */
#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVWebSocketsClientRemoteAutomationProvider.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"

#include "BeastTestServers.h"
#include "ProviderEventLog.h"
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSLog.h"

#include <gtest/gtest.h>

#include <thread>

using test_doubles::ProviderEventLog;

namespace {

using beasttest::TestHTTPSServer;
using beasttest::TestWebSocketServer;
using Provider = BVWebSocketsClientRemoteAutomationProvider;

class BVWebSocketsClientRemoteAutomationProviderTest : public RunLoopTestBase {
protected:
    void TearDown() override
    {
        // The provider is null when a test made none or gave it up itself. Otherwise the delegate
        // is cleared first, so the forced stop, which does not wait for the server, reports to
        // nobody.
        if (transport) {
            transport->setDelegate(nullptr);
            transport->stop(true);
            transport = nullptr;
        }
        RunLoopTestBase::TearDown();
    }

    Ref<Provider> makeTransport(const std::string& url, int mode = BVRemoteAutomationProviderModeWiFi, const std::string& key = "key")
    {
        // The fixture holds one provider at a time, and a new one replaces the last. It reports to
        // the log that events holds at this moment, so a test that wants a fresh log must replace
        // it before calling this.
        transport = Provider::initWithURL(NSURL::URLWithString(url), mode, key);
        transport->setDelegate(events.get());
        return transport;
    }
    Ref<Provider> startTransport(const std::string& url, int mode = BVRemoteAutomationProviderModeWiFi)
    {
        makeTransport(url, mode);
        transport->start();
        return transport;
    }
    void waitFor(const std::string& prefix)
    {
        spinUntil([&] { return events->has(prefix); });
    }
    // Lets callbacks still under way arrive, then checks nothing more came.
    void settle()
    {
        // At most 25 passes of 2 ms, about 50 ms in all. An event count compared after this also
        // shows that nothing extra followed.
        for (int pass = 0; pass < 25; ++pass)
            loop()->runMode(NSDefaultRunLoopMode, 0.002);
    }
    // Nothing listens on this port, so a connection to it is refused.
    std::string freeLoopbackPort()
    {
        return std::to_string(beasttest::unusedLoopbackPort());
    }

    ScopedLogCapture logs;
    // The authority is declared before the scope that makes it trusted and so outlives it; members
    // are destroyed in reverse order.
    TestCertificateAuthority authority;
    ScopedTrustedCA trusted { authority };
    Ref<ProviderEventLog> events = make<ProviderEventLog>();
    Ref<Provider> transport;
};

// The parameter chooses TLS or a plain connection, and the same exchange must hold for both.
class BVWebSocketsClientRemoteAutomationProviderExchangeTest : public BVWebSocketsClientRemoteAutomationProviderTest, public testing::WithParamInterface<bool> { };

TEST_P(BVWebSocketsClientRemoteAutomationProviderExchangeTest, TextFramesBothWaysBinaryDropped)
{
    TestWebSocketServer::Options options;
    // The certificate names localhost, so the URL below is built on that host name and not on a
    // numeric address, which would fail the host check.
    if (GetParam())
        options.tls = authority.issue("DNS:localhost");
    TestWebSocketServer server(options);
    startTransport(server.url("localhost"));
    waitFor("established");
    EXPECT_TRUE(logs.contains("BVWebSocketsClientRemoteAutomationProvider - start"));
    EXPECT_TRUE(logs.contains("BVWebSocketsClientRemoteAutomationProvider - webSocketDidOpen:"));
    EXPECT_EQ(server.lastOfferedProtocols(), "bv-automation-protocol");
    EXPECT_EQ(transport->providerType(), BVRemoteAutomationProviderTypeWebSocketsClient);

    // Replies come from the command thread.
    std::thread sender([&] { transport->sendMessage(R"({"id":"r1","data":{"result":{"code":100}}})"); });
    // Joined before the wait, so the send is finished from the other thread's side and what
    // remains is for the server to receive it.
    sender.join();
    spinUntil([&] { return server.messageCount() == 1; });
    EXPECT_TRUE(server.messages()[0].text);
    EXPECT_EQ(server.messages()[0].data, R"({"id":"r1","data":{"result":{"code":100}}})");

    // Binary goes first on the same connection, so once the text has arrived the binary frame has
    // already been handled. The event list then proves it was dropped without ending the
    // connection.
    server.sendBinary("\x01\x02");
    server.sendText(R"({"id":"m1"})");
    spinUntil([&] { return events->messages.size() == 1; });
    settle();
    EXPECT_EQ(events->events, (std::vector<std::string> { "established", "message" }));
    EXPECT_EQ(events->messages[0], R"({"id":"m1"})");
    EXPECT_TRUE(logs.contains("Unsupported type of message data received."));

    transport->stop(false);
    EXPECT_TRUE(logs.contains("BVWebSocketsClientRemoteAutomationProvider - stop"));
    waitFor("didStop");
    // An orderly stop first announces itself, then reports the end of the connection, then the end
    // of the stop.
    EXPECT_EQ(events->events, (std::vector<std::string> { "established", "message", "willStop", "ended", "didStop" }));
    // The server must have received a close frame; a socket that was merely dropped would not
    // count here.
    spinUntil([&] { return server.closesReceived() == 1; });
}

// Gives the two runs readable names in the test output in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(PlainAndTLS, BVWebSocketsClientRemoteAutomationProviderExchangeTest, testing::Values(false, true), [](const auto& info) { return info.param ? "TLS" : "Plain"; });

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, InvalidHandshakeIsRetriedThreeTimesThenFails)
{
    TestWebSocketServer::Options options;
    options.protocolReply = "";
    TestWebSocketServer server(options);
    startTransport(server.url());
    waitFor("failed");
    settle();
    // One first try and three retries make four attempts, while retryAttempt counts just the
    // retries. The delegate hears a single failure after the last one.
    EXPECT_EQ(server.attempts(), 4u);
    EXPECT_EQ(transport->retryAttempt(), 3);
    EXPECT_EQ(events->events, std::vector<std::string> { "failed 2" });
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, SocketFailuresMapToFailureCodes)
{
    struct Case {
        const char* name;
        TestWebSocketServer::Options options;
        // When set, the provider is pointed at an unused port instead of the server, which is why
        // the expected number of attempts at the server is 0.
        bool refused;
        std::string expected;
        size_t attempts;
    };
    TestWebSocketServer::Options forbidden;
    forbidden.refuseWithStatus = 403;
    TestWebSocketServer::Options hangUp;
    hangUp.dropBeforeHandshake = true;
    const Case cases[] = {
        { "HTTP error status", forbidden, false, "failed 2", 1 },
        { "unclean close while opening, not in cloud mode", hangUp, false, "failed 2", 1 },
        { "connection refused", {}, true, "failed 1", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, put in place before the provider is made, so that events of
        // the previous connection cannot mix in.
        events = make<ProviderEventLog>();
        TestWebSocketServer server(c.options);
        startTransport(c.refused ? "ws://127.0.0.1:" + freeLoopbackPort() + "/agent" : server.url());
        waitFor("failed");
        settle();
        EXPECT_EQ(events->events, std::vector<std::string> { c.expected });
        // One attempt means no retry. An HTTP error or a hang-up outside cloud mode fails at once,
        // unlike the rejected handshake in the test before.
        EXPECT_EQ(server.attempts(), c.attempts);
    }
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, ErrorCodesOfTheClientAsFailureCodes)
{
    struct Case {
        const char* domain;
        long code;
        std::string expected;
    };
    // Both domain and code decide. The refused code gives 1 in the POSIX domain but 2 in the
    // client's own domain, and codes without a mapping of their own fall back to 2.
    const Case cases[] = {
        { "NSPOSIXErrorDomain", WebSocketPOSIXConnectionRefused, "failed 1" },
        { "NSPOSIXErrorDomain", WebSocketPOSIXHostUnreachable, "failed 3" },
        { "NSPOSIXErrorDomain", 104, "failed 2" },
        { WebSocketErrorDomain, WebSocketErrorHTTPStatus, "failed 2" },
        { WebSocketErrorDomain, WebSocketErrorKeepalive, "failed 2" },
        { WebSocketErrorDomain, WebSocketPOSIXConnectionRefused, "failed 2" },
    };
    TestWebSocketServer server;
    startTransport(server.url());
    waitFor("established");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domain) + " " + std::to_string(c.code));
        events->events.clear();
        // The callback is called directly on the provider, so the mapping can be checked at once,
        // without bringing about each network error for real.
        transport->webSocketDidFail(transport->webSocket().get(), NSError::errorWithDescription(c.domain, c.code, "test").get());
        EXPECT_EQ(events->events, std::vector<std::string> { c.expected });
    }
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, SilentServerFailsByKeepalive)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    TestWebSocketServer::Options options;
    options.silent = true;
    TestWebSocketServer server(options);
    // Taken before the start as a baseline: a count above it means the keepalive check has been
    // scheduled, and a return to it means the check has run.
    size_t timers = loop()->scheduledCalloutCount();
    startTransport(server.url());
    // Time stands still until the first ping has gone and its check is set.
    spinHoldingTime([&] { return events->has("established") && loop()->scheduledCalloutCount() > timers; });
    double opened = clock.now();
    // The idle loop moves virtual time on to the check; then time is held
    // while the failure comes back from the I/O thread.
    spinUntil([&] { return loop()->scheduledCalloutCount() == timers; });
    // The check comes 60 seconds after the ping by the manual clock, so the test does not wait a
    // real minute.
    EXPECT_NEAR(clock.now() - opened, 60, 0.01);
    spinHoldingTime([&] { return events->has("failed"); });
    EXPECT_EQ(events->events, (std::vector<std::string> { "established", "failed 2" }));
    auto lines = logs.lines();
    // The log line joins the callback's name and the error text, so its start and a part of it are
    // matched separately.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("BVWebSocketsClientRemoteAutomationProvider - webSocket:didFailWithError:") && line.find("Server unresponsive to keepalive") != std::string::npos;
    }));
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, ServerCloseEndsTheConnectionAndDropFailsIt)
{
    {
        TestWebSocketServer server;
        startTransport(server.url());
        waitFor("established");
        // An orderly close is reported as "ended" with no failure. The drop in the second half
        // gives "failed 2" and no "ended".
        server.close(1000, "done");
        waitFor("ended");
        settle();
        EXPECT_EQ(events->events, (std::vector<std::string> { "established", "ended" }));
    }
    events = make<ProviderEventLog>();
    {
        TestWebSocketServer server;
        startTransport(server.url());
        waitFor("established");
        server.drop();
        waitFor("failed");
        settle();
        EXPECT_EQ(events->events, (std::vector<std::string> { "established", "failed 2" }));
        // An open connection that is lost outside cloud mode is not tried again.
        EXPECT_EQ(server.attempts(), 1u);
    }
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, ForcedStopReportsAtOnce)
{
    TestWebSocketServer server;
    startTransport(server.url());
    waitFor("established");
    // The first argument forces the stop and the second adds the failure. The five events are
    // compared with no turn of the loop, so they must be reported inside this call.
    transport->stop(true, true);
    EXPECT_EQ(events->events, (std::vector<std::string> { "established", "willStop", "ended", "didStop", "failed 2" }));
    EXPECT_TRUE(logs.contains("BVWebSocketsClientRemoteAutomationProvider - forced stop"));
    EXPECT_FALSE(transport->webSocket());
    spinUntil([&] { return server.ended() == 1; });
    // The socket's own end may still call back after the forced stop; the count must stay at five.
    settle();
    EXPECT_EQ(events->events.size(), 5u);
}

// After the server closed (or the connection failed), a stop has no socket
// to close; it must still end, or the machine and every later start wait forever.
TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, StopAfterTheConnectionEndedStillEndsTheMachine)
{
    struct Case {
        const char* name;
        bool cleanClose;
        std::vector<std::string> expected;
    };
    // Whether the stop reports "ended" depends on what came before. After a clean close it was
    // already reported and is left out; after a drop just the failure was, so the stop supplies
    // it.
    const Case cases[] = {
        { "clean close by the server", true, { "established", "ended", "willStop", "didStop" } },
        { "connection dropped", false, { "established", "failed 2", "willStop", "ended", "didStop" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events = make<ProviderEventLog>();
        TestWebSocketServer server;
        startTransport(server.url());
        waitFor("established");
        if (c.cleanClose) {
            server.close();
            waitFor("ended");
        } else {
            server.drop();
            waitFor("failed");
        }
        transport->stop(false);
        waitFor("didStop");
        settle();
        EXPECT_EQ(events->events, c.expected);
        // Stoppable again, for a machine that asks twice.
        events->events.clear();
        // By now the end has been reported in both cases, so a repeated stop gives "willStop" and
        // "didStop" alone.
        transport->stop(false);
        waitFor("didStop");
        EXPECT_EQ(events->events, (std::vector<std::string> { "willStop", "didStop" }));
    }
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, CleanCloseThenMachineStopEndsTheMachine)
{
    TestWebSocketServer server;
    auto machine = make<BVRemoteAutomationStateMachine>();
    // Made but not started, since the machine does the starting. The waits below therefore go by
    // the server and the log rather than by the fixture's events.
    makeTransport(server.url());
    machine->startWithProvider(transport.get(), make<BVRemoteAutomationElevatedState>().get());
    spinUntil([&] { return server.connections() == 1; });
    server.close();
    spinUntil([&] { return logs.contains("BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionEnded:"); });
    // The loss of the connection leaves the machine running; it takes the stop below to end it.
    EXPECT_TRUE(machine->isStarted());
    machine->stop(false);
    spinUntil([&] { return !machine->isStarted(); });
    EXPECT_TRUE(logs.contains("BVRemoteAutomationStateMachine - remoteAutomationProviderDidStop:"));
    // The machine tells its delegate shortly after it ended.
    loop()->runMode(NSDefaultRunLoopMode, BVRemoteAutomationStateMachine::kDidStopReportDelay * 2);
    // The machine has already stopped this provider, so it is given up here and TearDown skips it.
    transport = nullptr;
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, ConnectionInfoRecreatesTheTransport)
{
    makeTransport("wss://runner.example.com/agent");
    Ref<NSObject> infoObject = transport->connectionInfo();
    auto* info = objc_cast<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>(infoObject.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->serverUrl()->absoluteString(), "wss://runner.example.com/agent");
    EXPECT_EQ(info->providerMode(), BVRemoteAutomationProviderModeWiFi);
    // The connection info does not carry the key the provider was made with, so one recreated from
    // it starts without that key.
    EXPECT_TRUE(info->hackFixSharedKey().empty());
    auto again = info->makeProvider();
    EXPECT_EQ(again->serverUrl()->absoluteString(), "wss://runner.example.com/agent");
    EXPECT_FALSE(again->cloudUrl());

    auto cloud = Provider::initWithURL(NSURL::URLWithString("https://lookup.example.com/qr?code=1"), BVRemoteAutomationProviderModeCloud, "k");
    Ref<NSObject> cloudInfoObject = cloud->connectionInfo();
    auto* cloudInfo = objc_cast<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>(cloudInfoObject.get());
    ASSERT_TRUE(cloudInfo);
    // The info has one address field for both modes, and the mode says how to read it. On
    // recreation the same address goes to cloudUrl in cloud mode and to serverUrl otherwise, with
    // the other left null.
    EXPECT_EQ(cloudInfo->serverUrl()->absoluteString(), "https://lookup.example.com/qr?code=1");
    EXPECT_EQ(cloudInfo->providerMode(), BVRemoteAutomationProviderModeCloud);
    auto cloudAgain = cloudInfo->makeProvider();
    EXPECT_EQ(cloudAgain->cloudUrl()->absoluteString(), "https://lookup.example.com/qr?code=1");
    EXPECT_FALSE(cloudAgain->serverUrl());
}


TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, CloudLookupAddressIsBuiltOnTheMarkersHost)
{
    struct Case {
        const char* address;
        const char* key;
        std::string expected;
    };
    // A wss address whose host has a known suffix keeps it (runner-dev becomes cloud-dev),
    // whatever the letter case, and another host gets the plain cloud host. An http or https
    // address is used as it stands. In the key "&", "=", "+", the space and the bytes of "é" are
    // percent-encoded, while "/" and "-._~" pass unchanged.
    const Case cases[] = {
        { "wss://runner-dev.quorbel.com/agent", "a&b=c+d /é", "https://cloud-dev.quorbel.com/cvCloudServer/getZtrUrl?sharedKey=a%26b%3Dc%2Bd%20%2F%C3%A9" },
        { "WSS://RUNNER-QA.QUORBEL.COM/agent", "k", "https://cloud-qa.quorbel.com/cvCloudServer/getZtrUrl?sharedKey=k" },
        { "wss://runner.example.com/agent", "k-1.2_3~", "https://cloud.quorbel.com/cvCloudServer/getZtrUrl?sharedKey=k-1.2_3~" },
        { "https://lookup.example.com/qr?code=1", "k", "https://lookup.example.com/qr?code=1" },
        { "http://lookup.example.com/qr", "k", "http://lookup.example.com/qr" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        auto cloud = Provider::initWithURL(NSURL::URLWithString(c.address), BVRemoteAutomationProviderModeCloud, c.key);
        ASSERT_TRUE(cloud->cloudUrl());
        EXPECT_EQ(cloud->cloudUrl()->absoluteString(), c.expected);
        EXPECT_FALSE(cloud->serverUrl());
    }
    // Any mode but cloud connects to the address as given.
    auto direct = Provider::initWithURL(NSURL::URLWithString("wss://runner-dev.quorbel.com/agent"), 7, "k");
    // Mode 7 stands for a value other than cloud: the host is not rewritten and no lookup address
    // is set.
    EXPECT_EQ(direct->serverUrl()->absoluteString(), "wss://runner-dev.quorbel.com/agent");
    EXPECT_FALSE(direct->cloudUrl());
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, CloudLookupReplies)
{
    TestWebSocketServer runner;
    // Each path plays one kind of reply. The working ones hand out the URL of the runner above, so
    // success can be checked by a real connection to it.
    TestHTTPSServer lookup(authority.issue("DNS:localhost"), [&](const std::string& target) -> TestHTTPSServer::Reply {
        if (target == "/ok?sharedKey=k")
            return { 200, R"({"wsUrl":")" + runner.url() + R"("})" };
        if (target == "/chunked")
            return { 200, R"({"wsUrl":")" + runner.url() + R"("})", {}, true };
        // A redirect within https is followed to the end, query included. The next two must fail:
        // one leads from https down to http, the other points to itself.
        if (target == "/moved")
            return { 302, "", { { "Location", "/ok?sharedKey=k" } } };
        if (target == "/moved-to-http")
            return { 302, "", { { "Location", "http://localhost:1/ok" } } };
        if (target == "/loop")
            return { 302, "", { { "Location", "/loop" } } };
        if (target == "/not-json")
            return { 200, "<html>busy</html>" };
        if (target == "/no-address")
            return { 200, R"({"url":"ws://127.0.0.1:1/"})" };
        if (target == "/number")
            return { 200, R"({"wsUrl":5})" };
        if (target == "/not-a-url")
            return { 200, R"({"wsUrl":"not a url"})" };
        if (target == "/http-address")
            return { 200, R"({"wsUrl":"http://127.0.0.1:1/agent"})" };
        if (target == "/array")
            return { 200, R"(["wsUrl"])" };
        // 70 * 1024 = 71680 characters of padding exceed the limit of 65536 bytes. The address in
        // front is valid, so the length alone is the reason to refuse it.
        if (target == "/oversized")
            return { 200, R"({"wsUrl":")" + runner.url() + R"(","pad":")" + std::string(70 * 1024, 'x') + R"("})" };
        // A chunked reply announces no total length beforehand, so the limit has to hold while the
        // body is being read.
        if (target == "/oversized-chunked")
            return { 200, R"({"pad":")" + std::string(70 * 1024, 'x') + R"("})", {}, true };
        // An unknown path gets a body that is not JSON, so the 404 shows up in the log as a parse
        // error.
        return { 404, "not found" };
    });
    struct Case {
        const char* target;
        bool connects;
        // Null for the cases that connect; it is read just in the failing branch, where a null
        // would be undefined behaviour in find().
        const char* logged;
    };
    const Case cases[] = {
        { "/ok?sharedKey=k", true, nullptr },
        { "/chunked", true, nullptr },
        { "/moved", true, nullptr },
        { "/moved-to-http", false, "An error occurred while accessing the requested URL." },
        { "/loop", false, "An error occurred while accessing the requested URL." },
        { "/not-json", false, "JSONObjectWithData error: " },
        { "/no-address", false, "The provided QR code or URL did not return a valid server address." },
        { "/number", false, "The provided QR code or URL did not return a valid server address." },
        { "/not-a-url", false, "The provided QR code or URL did not return a valid server address." },
        { "/http-address", false, "The provided QR code or URL did not return a valid server address." },
        { "/array", false, "The provided QR code or URL did not return a valid server address." },
        { "/oversized", false, "The lookup reply is longer than 65536 bytes." },
        { "/oversized-chunked", false, "The lookup reply is longer than 65536 bytes." },
        { "/missing", false, "JSONObjectWithData error: " },
    };
    size_t successes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        events = make<ProviderEventLog>();
        // Several cases expect the same text, so a line left over from an earlier one would
        // satisfy the check.
        logs.clear();
        startTransport(lookup.url(c.target), BVRemoteAutomationProviderModeCloud);
        // Waits for either outcome, so a wrong one shows up in the comparison below and not as a
        // wait that runs out.
        spinUntil([&] { return events->has("established") || events->has("failed"); });
        if (c.connects) {
            EXPECT_EQ(events->events, std::vector<std::string> { "established" });
            // The address from the reply becomes the server URL, and the finished lookup is let
            // go.
            EXPECT_EQ(transport->serverUrl()->absoluteString(), runner.url());
            EXPECT_FALSE(transport->urlConnection());
            ++successes;
            // The server counts once its side of the handshake is done, which may come later.
            spinUntil([&] { return runner.connections() == successes; });
            transport->stop(true);
        } else {
            EXPECT_EQ(events->events, std::vector<std::string> { "failed 2" });
            auto lines = logs.lines();
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(c.logged) != std::string::npos; })) << c.logged;
            // The failed lookup stays in place, so a stop completes on it.
            EXPECT_TRUE(transport->urlConnection());
            events->events.clear();
            // The loop is not turned after this call: with the lookup still held, the stop has
            // something to end and reports all three events at once.
            transport->stop(false);
            EXPECT_EQ(events->events, (std::vector<std::string> { "willStop", "ended", "didStop" }));
        }
    }
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, NonJSONLookupReplyIsLoggedWithItsBody)
{
    TestHTTPSServer lookup(authority.issue("DNS:localhost"), [](const std::string&) { return TestHTTPSServer::Reply { 200, "<html>busy</html>" }; });
    startTransport(lookup.url("/qr"), BVRemoteAutomationProviderModeCloud);
    waitFor("failed");
    auto lines = logs.lines();
    // The line must end with the body as received, so that whoever reads the log can see what the
    // lookup address really returned.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("-[BVWebSocketsClientRemoteAutomationProvider connectionDidFinishLoading:]: JSONObjectWithData error: ") && line.ends_with("; data = <html>busy</html>");
    }));
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, LookupOnlyOverVerifiedHTTPS)
{
    size_t requests = 0;
    // The certificate names a host other than the localhost in the URL, so verification must fail
    // before a request is sent. The counter and the server's list of targets would both show one
    // that got through.
    TestHTTPSServer lookup(authority.issue("DNS:runner.example.com"), [&](const std::string&) {
        ++requests;
        return TestHTTPSServer::Reply { 200, R"({"wsUrl":"ws://127.0.0.1:1/"})" };
    });
    // Both addresses lead to the same server: the first is refused for its http scheme, the second
    // for the certificate. The delegate sees "failed 2" either way.
    for (const std::string& address : { "http://localhost:" + std::to_string(lookup.port()) + "/qr", lookup.url("/qr") }) {
        SCOPED_TRACE(address);
        events = make<ProviderEventLog>();
        startTransport(address, BVRemoteAutomationProviderModeCloud);
        waitFor("failed");
        settle();
        EXPECT_EQ(events->events, std::vector<std::string> { "failed 2" });
    }
    EXPECT_TRUE(logs.contains("-[BVWebSocketsClientRemoteAutomationProvider start] - The lookup address must be an https URL: http://localhost:" + std::to_string(lookup.port()) + "/qr"));
    // The certificate names another host: the request never went out.
    EXPECT_EQ(lookup.targets().size(), 0u);
    EXPECT_EQ(requests, 0u);
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, CloudModeRetriesUncleanClosesWithNewLookups)
{
    TestWebSocketServer::Options options;
    // The same hang-up ends a direct connection after one attempt; in cloud mode it counts as
    // something to try again.
    options.dropBeforeHandshake = true;
    TestWebSocketServer runner(options);
    TestHTTPSServer lookup(authority.issue("DNS:localhost"), [&](const std::string&) { return TestHTTPSServer::Reply { 200, R"({"wsUrl":")" + runner.url() + R"("})" }; });
    startTransport(lookup.url("/qr"), BVRemoteAutomationProviderModeCloud);
    waitFor("failed");
    settle();
    EXPECT_EQ(events->events, std::vector<std::string> { "failed 2" });
    // One first try and three retries, each beginning with a new lookup, make four requests and
    // four connection attempts. A retry does not reuse the address from the earlier reply.
    EXPECT_EQ(lookup.targets().size(), 4u);
    EXPECT_EQ(runner.attempts(), 4u);
    EXPECT_EQ(transport->retryAttempt(), 3);
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, CloudModeRetryCountRestartsWithEveryOpen)
{
    // The second attempt opens (and is then dropped); every other one is hung up on.
    TestWebSocketServer::Options options;
    // Attempt 1 is hung up on, which uses one retry. Attempt 2 opens and sets the count back, then
    // drops. Attempts 3, 4 and 5 are its three retries, so five in all; without the reset it would
    // end at four.
    options.hangUpOnAttempt = [](size_t attempt) { return attempt != 2; };
    options.dropAfterOpen = true;
    TestWebSocketServer runner(options);
    TestHTTPSServer lookup(authority.issue("DNS:localhost"), [&](const std::string&) { return TestHTTPSServer::Reply { 200, R"({"wsUrl":")" + runner.url() + R"("})" }; });
    startTransport(lookup.url("/qr"), BVRemoteAutomationProviderModeCloud);
    waitFor("failed");
    settle();
    // The drop after opening reports neither "ended" nor "failed" while retries remain, so the
    // delegate hears the failure once, at the end.
    EXPECT_EQ(events->events, (std::vector<std::string> { "established", "failed 2" }));
    EXPECT_EQ(runner.attempts(), 5u);
    EXPECT_EQ(lookup.targets().size(), 5u);
}

TEST_F(BVWebSocketsClientRemoteAutomationProviderTest, StopDuringTheLookupCancelsIt)
{
    TestHTTPSServer lookup(authority.issue("DNS:localhost"), [](const std::string&) { return TestHTTPSServer::Reply { 200, R"({"wsUrl":"ws://127.0.0.1:1/"})" }; });
    startTransport(lookup.url("/qr"), BVRemoteAutomationProviderModeCloud);
    // Called before the loop has turned since the start, so no reply can have been handled and the
    // lookup is still under way.
    transport->stop(false);
    EXPECT_EQ(events->events, (std::vector<std::string> { "willStop", "ended", "didStop" }));
    EXPECT_FALSE(transport->urlConnection());
    // A reply that arrives after the stop must neither add an event nor open a socket to the
    // address it names.
    settle();
    EXPECT_EQ(events->events.size(), 3u);
    EXPECT_FALSE(transport->webSocket());
}

}
