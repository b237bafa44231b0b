/*
 * Tests the manager that runs one connection at a time through its state machine, holds back a
 * start until the running connection has stopped, and asks its delegate for the TCP server when
 * the rules call for it. Most tests use a fake transport that writes its starts and stops to a
 * shared log, while the fixture collects the posted statuses and errors and the delegate collects
 * the requested ports. Delays run on a virtual clock that settle() moves forward. The WebSocket
 * tests use real loopback sockets and wait for a condition instead.
 */
#include "BVFHandshakeState1.h"
#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationHandshakeState2.h"
#include "BVRemoteAutomationManager.h"
#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationProviderConnectionInfo.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVWebSocketsClientRemoteAutomationProvider.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"

#include "BeastTestServers.h"

#include "RunLoopTestSupport.h"
#include "TestProvider.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "ProtocolRef.h"
#include "ProtocolSend.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

// Stands for a WebSocket client: it announces its stop and reports did-stop
// later, on the main queue.
class ManagerTestProvider : public test_doubles::TestProvider {
    OBJC_CLASS(ManagerTestProvider, test_doubles::TestProvider)
public:
    std::string name;
    // Borrowed from the fixture and used unchecked, so it must be set before the first start or
    // stop; info() does that.
    std::vector<std::string>* log { nullptr };

    // Only the default: tests overwrite the type to let the same class pass for a TCP server.
    ManagerTestProvider() { type = BVRemoteAutomationProviderTypeWebSocketsClient; }
    void start() override { log->push_back("start " + name); }
    void stop(bool) override
    {
        log->push_back("stop " + name);
        // The block holds its own reference, so the provider survives until the report even if
        // everyone else has let it go. The delegate is read when the block runs, not when the stop
        // is requested.
        dispatch_async(dispatch_get_main_queue(), [self = Ref<ManagerTestProvider>(this)] {
            objc::send<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderDidStop>(self->delegate(), self.get());
        });
    }
};
OBJC_IMPLEMENT_CLASS(ManagerTestProvider)

// A connection info whose transport is a ManagerTestProvider.
class ManagerTestConnectionInfo : public NSObject, public BVRemoteAutomationProviderConnectionInfo {
    OBJC_CLASS(ManagerTestConnectionInfo, NSObject)
public:
    // One provider per info, created early, so a test can set its name and type before the manager
    // asks for it.
    Ref<ManagerTestProvider> provider = make<ManagerTestProvider>();
    Ref<NSObject> providerFromConnectionInfo() const override { return provider; }
    // The key and the coding methods only complete the protocol: the setter drops its value, and
    // decoding reports failure.
    std::string hackFixSharedKey() const override { return {}; }
    void setHackFixSharedKey(std::string) override { }
    void encodeWithCoder(NSCoder*) const override { }
    bool initWithCoder(NSCoder*) override { return false; }
    // Adopts the protocol in the runtime class as well, beside the C++ inheritance.
    static void describe(objc::ClassBuilder<ManagerTestConnectionInfo>& b) { objc::adoptProtocol<BVRemoteAutomationProviderConnectionInfo>(b); }
};
OBJC_IMPLEMENT_CLASS(ManagerTestConnectionInfo)

// Answers "providerFromConnectionInfo" without adopting the protocol.
class ManagerTestSelectorOnly : public NSObject {
    OBJC_CLASS(ManagerTestSelectorOnly, NSObject)
public:
    // Mutable because the method that sets it is const.
    mutable bool asked { false };
    Ref<NSObject> provider() const
    {
        asked = true;
        return make<ManagerTestProvider>();
    }
    static void describe(objc::ClassBuilder<ManagerTestSelectorOnly>& b) { b.method<&ManagerTestSelectorOnly::provider>("providerFromConnectionInfo"); }
};
OBJC_IMPLEMENT_CLASS(ManagerTestSelectorOnly)

class ManagerTestDelegate : public NSObject {
    OBJC_CLASS(ManagerTestDelegate, NSObject)
public:
    std::vector<uint16_t> restarts;
    void restart(NSObject*, uint16_t port) { restarts.push_back(port); }
    // Ties the C++ method to the selector the manager sends. The sender is ignored and only the
    // port is kept.
    static void describe(objc::ClassBuilder<ManagerTestDelegate>& b) { b.method<&ManagerTestDelegate::restart>("remoteAutomationManagerShouldRestartSocketsServer:withPort:"); }
};
OBJC_IMPLEMENT_CLASS(ManagerTestDelegate)

namespace {

class BVRemoteAutomationManagerTest : public RunLoopTestBase {
protected:
    void SetUp() override
    {
        RunLoopTestBase::SetUp();
        manager->setDelegate(delegate.get());
        manager->setSocketsServerInterface("127.0.0.1");
        for (const char* name : { kBVRemoteAutomationConnectionStatusChanged, kBVRemoteAutomationErrorOccurred }) {
            // Only posts sent by this manager are recorded. With no queue given, the block runs
            // inside the posting call, so the entries keep the order of the posts.
            tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(name, manager.get(), nullptr, [this](NSNotification* note) {
                NSDictionary* info = note->userInfo();
                if (note->name() == kBVRemoteAutomationConnectionStatusChanged) {
                    posted.push_back("status " + std::to_string(objc_cast<NSNumber>(info->objectForKey("connectionStatus"))->integerValue()));
                } else {
                    // Error 6 with the description "no" is written as: error 6 'no'.
                    posted.push_back("error " + std::to_string(objc_cast<NSNumber>(info->objectForKey("error"))->integerValue()) + " '"
                        + objc_cast<NSString>(info->objectForKey("errorDescription"))->UTF8String() + "'");
                }
            }));
        }
    }
    void TearDown() override
    {
        // The blocks capture this fixture and the notification center outlives it, so they have to
        // be removed before the fixture goes.
        for (auto& token : tokens)
            NSNotificationCenter::defaultCenter()->removeObserver(token.get());
        // A shutdown asks the delegate for no restart, whichever transport is running.
        if (manager->stateMachine()->isStarted())
            manager->stopWithShutdown();
        // Lets the delayed stop reports arrive while the manager still exists.
        settle(0.5);
        RunLoopTestBase::TearDown();
    }
    Ref<ManagerTestConnectionInfo> info(const char* name)
    {
        auto connection = make<ManagerTestConnectionInfo>();
        connection->provider->name = name;
        connection->provider->log = &log;
        return connection;
    }
    Ref<NSObject> state() { return make<BVRemoteAutomationElevatedState>(); }
    // Runs the loop without waiting, then moves the clock by 0.05 s, and repeats, so work queued
    // by one step runs before time moves on. The last step begins at about the requested time, so
    // settle(0.5) ends near 0.55. The final run handles whatever the last step made due.
    void settle(double seconds)
    {
        for (double moved = 0; moved <= seconds; moved += 0.05) {
            loop()->runMode(NSDefaultRunLoopMode, 0);
            clock.advance(0.05);
        }
        loop()->runMode(NSDefaultRunLoopMode, 0);
    }
    // A restart request names the TCP server's last port: this one, whose server then stops.
    void serveOnceOn(uint16_t port)
    {
        // The stop must be a plain one: for a TCP server that requests no restart, yet the manager
        // keeps the port for later requests.
        manager->startSocketsServerWithPort(port, state().get());
        manager->stop(false);
        settle(0.5);
    }
    // Goes by the class of the running provider, so a ManagerTestProvider whose type is set to
    // sockets server does not count.
    bool runsTCP() { return objc_cast<BVSocketsServerRemoteAutomationProvider>(manager->stateMachine()->provider().get()) != nullptr; }

    // The clock, the captured logs and the vectors come before the manager, so they are still
    // there while it is being destroyed.
    ManualClock clock;
    Clock::Scope clockScope { clock };
    ScopedLogCapture logs;
    std::vector<std::string> log;
    std::vector<std::string> posted;
    std::vector<Ref<NSObject>> tokens;
    Ref<BVRemoteAutomationManager> manager = make<BVRemoteAutomationManager>();
    Ref<ManagerTestDelegate> delegate = make<ManagerTestDelegate>();
};

TEST_F(BVRemoteAutomationManagerTest, AStartDuringAConnectionWaitsForItsStop)
{
    manager->startWithConnectionInfo(info("ws").get(), state().get());
    EXPECT_TRUE(logs.contains("Starting with ConnectionInfo."));
    // The start itself asks the running transport to stop, as the log shows before any loop turn.
    // Did-stop is still waiting on the main queue, so the new server cannot be running yet.
    manager->startSocketsServerWithPort(0, state().get());
    EXPECT_EQ(log, std::vector<std::string>({ "start ws", "stop ws" }));
    EXPECT_TRUE(manager->hasDeferredStart());
    EXPECT_FALSE(runsTCP());
    settle(0.5);
    EXPECT_TRUE(runsTCP());
    EXPECT_TRUE(logs.contains("Starting Sockets Server."));
    // The deferred start took the place of the restart request.
    EXPECT_TRUE(delegate->restarts.empty());
}

TEST_F(BVRemoteAutomationManagerTest, OnlyTheLatestDeferredStartRuns)
{
    manager->startWithConnectionInfo(info("first").get(), state().get());
    manager->startWithConnectionInfo(info("second").get(), state().get());
    // Takes the place of the waiting "second", which is why that one never appears in the log.
    manager->startWithConnectionInfo(info("third").get(), state().get());
    settle(0.5);
    // Each request asks the running connection to stop; only the last starts.
    EXPECT_EQ(log, std::vector<std::string>({ "start first", "stop first", "stop first", "start third" }));
}

TEST_F(BVRemoteAutomationManagerTest, AStopDropsTheDeferredStart)
{
    manager->startWithConnectionInfo(info("first").get(), state().get());
    manager->startWithConnectionInfo(info("second").get(), state().get());
    // Withdraws the waiting start too; otherwise the end of "first" would set "second" going.
    manager->stop(false);
    settle(0.5);
    EXPECT_FALSE(manager->stateMachine()->isStarted());
    EXPECT_EQ(std::count(log.begin(), log.end(), "start second"), 0);
}

// Who is asked to bring the TCP server back after a stop.
TEST_F(BVRemoteAutomationManagerTest, RestartRules)
{
    struct Case {
        const char* name;
        // The transport kind that the fake provider claims to be.
        int type;
        // Nothing: a plain stop(false).
        void (BVRemoteAutomationManager::*stop)();
        bool restarts;
    };
    // The rule behind the table: the end of a WebSocket connection asks for the TCP server unless
    // it was a shutdown, and the end of a TCP server asks for it only after a disconnect.
    const Case cases[] = {
        { "websocket, shutdown", BVRemoteAutomationProviderTypeWebSocketsClient, &BVRemoteAutomationManager::stopWithShutdown, false },
        { "websocket, disconnect", BVRemoteAutomationProviderTypeWebSocketsClient, &BVRemoteAutomationManager::stopWithDisconnect, true },
        { "websocket, plain stop", BVRemoteAutomationProviderTypeWebSocketsClient, nullptr, true },
        { "tcp, disconnect", BVRemoteAutomationProviderTypeSocketsServer, &BVRemoteAutomationManager::stopWithDisconnect, true },
        { "tcp, plain stop", BVRemoteAutomationProviderTypeSocketsServer, nullptr, false },
        { "tcp, shutdown", BVRemoteAutomationProviderTypeSocketsServer, &BVRemoteAutomationManager::stopWithShutdown, false },
    };
    // Gives the manager a port to remember. The fake transports below have none, so 6123 in a
    // restart request can only come from here.
    serveOnceOn(6123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->restarts.clear();
        auto connection = info(c.name);
        // The provider class is the same in every case, so the type alone makes the difference
        // between the WebSocket and TCP rows.
        connection->provider->type = c.type;
        manager->startWithConnectionInfo(connection.get(), state().get());
        // The plain stop takes an argument and does not fit the member pointer, so a null pointer
        // stands for it.
        if (c.stop)
            (manager.get()->*c.stop)();
        else
            manager->stop(false);
        settle(0.5);
        EXPECT_EQ(delegate->restarts, c.restarts ? std::vector<uint16_t>({ 6123 }) : std::vector<uint16_t>());
        // Both marks must be gone once the stop is over. A disconnect left standing would turn the
        // following "tcp, plain stop" case into a restart.
        EXPECT_FALSE(manager->willStopWithDisconnect());
        EXPECT_FALSE(manager->willStopWithShutdown());
    }
}

// A stop asked while nothing runs (the app goes to the background before the
// agent could start) stops nothing, and the next connection, started when it
// comes back, ends by the ordinary rules.
TEST_F(BVRemoteAutomationManagerTest, AStopWhileNothingRunsIsForgottenByTheNextConnection)
{
    struct Case {
        const char* name;
        // The stop requested while idle; the connection that follows is always ended with a plain
        // stop.
        void (BVRemoteAutomationManager::*stop)();
        int type;
        bool restarts;
    };
    // Each pair is chosen so that a leftover mark would reverse the result: a remembered shutdown
    // would suppress the WebSocket's restart, and a remembered disconnect would add one for the
    // TCP server.
    const Case cases[] = {
        { "shutdown, then a websocket that ends", &BVRemoteAutomationManager::stopWithShutdown, BVRemoteAutomationProviderTypeWebSocketsClient, true },
        { "disconnect, then a tcp server that stops", &BVRemoteAutomationManager::stopWithDisconnect, BVRemoteAutomationProviderTypeSocketsServer, false },
    };
    serveOnceOn(6123);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->restarts.clear();
        ASSERT_FALSE(manager->stateMachine()->isStarted());
        (manager.get()->*c.stop)();
        // Time passes before the start, so anything the idle stop may have scheduled comes first.
        settle(0.5);
        auto connection = info(c.name);
        connection->provider->type = c.type;
        manager->startWithConnectionInfo(connection.get(), state().get());
        // Checked before the plain stop, so it is the start that has to leave both marks unset.
        EXPECT_FALSE(manager->willStopWithDisconnect());
        EXPECT_FALSE(manager->willStopWithShutdown());
        manager->stop(false);
        settle(0.5);
        EXPECT_EQ(delegate->restarts, c.restarts ? std::vector<uint16_t>({ 6123 }) : std::vector<uint16_t>());
    }
}

// The machine's end is reported 0.1 s late; a connection started meanwhile
// is not torn down by a restart request for the old one.
TEST_F(BVRemoteAutomationManagerTest, ALateStopReportLeavesANewerConnectionAlone)
{
    auto connection = info("ws");
    manager->startWithConnectionInfo(connection.get(), state().get());
    manager->stop(false);
    // Sources another test left on the loop may take its first turns.
    spinHoldingTime([&] { return !manager->stateMachine()->isStarted(); });
    // The machine is already stopped, so this start runs at once and is not deferred. Port 0 lets
    // the system choose a free one.
    manager->startSocketsServerWithPort(0, state().get());
    EXPECT_TRUE(runsTCP());
    // Takes the clock past the late report of the old connection, which must neither ask for a
    // restart nor stop the new server.
    settle(0.5);
    EXPECT_TRUE(delegate->restarts.empty());
    EXPECT_TRUE(runsTCP());
}

TEST_F(BVRemoteAutomationManagerTest, ConnectionNotificationsBecomeStatusAndErrors)
{
    // Posted without a sender, so the manager has to listen to these names from any object.
    auto post = [](const char* name, std::vector<NSDictionary::Entry> entries) {
        NSNotificationCenter::defaultCenter()->postNotificationName(name, nullptr, NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries)).get());
    };
    // Wraps the value as a plain object reference, the type the dictionary entries need.
    auto number = [](unsigned value) { return Ref<NSObject>(NSNumber::numberWith(value)); };
    auto key = [](const char* text) { return Ref<NSObject>(NSString::create(text)); };
    post(kBVRemoteAutomationConnectionEstablishedNotification, {});
    post(kBVRemoteAutomationConnectionFailedNotification, { { key("error"), number(2) } });
    post(kBVRemoteAutomationConnectionFailedNotification, { { key("error"), number(9) } });
    post(kBVRemoteAutomationHandshakeFailedNotification, { { key("error"), number(1) }, { key("errorDescription"), key("no") } });
    post(kBVRemoteAutomationHandshakeFailedNotification, { { key("error"), number(2) }, { key("errorDescription"), key("x") } });
    post(kBVRemoteAutomationConnectionEndedNotification, {});
    // Failure 2 gives status 0 and then error 1, while failure 9 gives status 0 and no error.
    // Handshake failures 1 and 2 become errors 6 and 4, keep their description and post no status.
    // A repeated status 0 is posted again, not filtered out.
    EXPECT_EQ(posted, std::vector<std::string>({ "status 2", "status 0", "error 1 ''", "status 0", "error 6 'no'", "error 4 'x'", "status 0" }));
    EXPECT_EQ(manager->connectionStatus(), BVRemoteAutomationConnectionStatusDisconnected);
}

// The three WebSocket starts: "connecting" as soon as the machine runs, then
// "connected" when the runner accepts the handshake.
TEST_F(BVRemoteAutomationManagerTest, WebSocketStartsAreConnectingUntilTheRunnerAccepts)
{
    TestCertificateAuthority authority;
    // Makes the lookup server's certificate, issued by this test's own authority, acceptable for
    // as long as the scope lasts.
    ScopedTrustedCA trusted { authority };
    beasttest::TestWebSocketServer runner;
    // The reply names the runner's address, so the runner must be declared first and outlive the
    // lookup server.
    beasttest::TestHTTPSServer lookup(authority.issue("DNS:localhost"), [&](const std::string&) {
        return beasttest::TestHTTPSServer::Reply { 200, R"({"wsUrl":")" + runner.url() + R"("})" };
    });
    struct Case {
        const char* name;
        std::function<void(Ref<NSObject>)> start;
        int mode;
    };
    auto url = [](const std::string& text) { return NSURL::URLWithString(text); };
    // The first two starts connect straight to the runner. The cloud start is given the HTTPS
    // lookup address and learns the runner's address from the "wsUrl" in the reply.
    const Case cases[] = {
        { "websockets client", [&](Ref<NSObject> s) { manager->startWebSocketsClientWithUrl(url(runner.url()).get(), "k1", BVRemoteAutomationProviderModeWiFi, s.get()); },
            BVRemoteAutomationProviderModeWiFi },
        { "wifi", [&](Ref<NSObject> s) { manager->startWiFiClientWithURL(url(runner.url()).get(), "k2", s.get()); }, BVRemoteAutomationProviderModeWiFi },
        { "cloud", [&](Ref<NSObject> s) { manager->startCloudClientWithURL(url(lookup.url("/lookup")).get(), "k3", s.get()); }, BVRemoteAutomationProviderModeCloud },
    };
    size_t connections = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        // No loop turn comes between this and the check of the posts, so status 1 has to be posted
        // within the start.
        c.start(make<BVFHandshakeState1>());
        EXPECT_TRUE(logs.contains("Starting WebSockets Client."));
        EXPECT_EQ(posted, std::vector<std::string>({ "status 1" }));
        auto* transport = objc_cast<BVWebSocketsClientRemoteAutomationProvider>(manager->stateMachine()->provider().get());
        ASSERT_TRUE(transport);
        EXPECT_EQ(transport->providerMode(), c.mode);

        // The runner counts connections over the whole test, so each case waits for exactly one
        // more than before.
        spinUntil([&] { return runner.connections() == connections + 1; });
        ++connections;
        // Taken before sending, so that the wait below ends with the agent's answer and not with
        // an earlier message.
        size_t before = runner.messageCount();
        runner.sendText(R"({"id":"s1","fromId":"server","toId":"agent","data":{"handshake":"hs_get_client_info"}})");
        spinUntil([&] { return runner.messageCount() == before + 1; });
        auto info = nlohmann::json::parse(runner.messages().back().data);
        EXPECT_EQ(info["responseToMessageId"], "s1");
        // Acceptance is what moves the status from 1 to 2; the client info exchange before it
        // posts nothing.
        runner.sendText(R"({"id":"s2","fromId":"server","toId":"agent","data":{"handshake":"hs_accepted","id":"agent"}})");
        spinUntil([&] { return manager->connectionStatus() == BVRemoteAutomationConnectionStatusConnected; });
        EXPECT_EQ(posted, std::vector<std::string>({ "status 1", "status 2" }));

        // A shutdown, so that no TCP server is requested between the cases.
        manager->stopWithShutdown();
        spinUntil([&] { return !manager->stateMachine()->isStarted(); });
        // Past the cancelled handshake time-out, whose timer stays until its time.
        settle(7);
    }
    // A single lookup over all three cases: only the cloud start goes through it.
    EXPECT_EQ(lookup.targets(), std::vector<std::string>({ "/lookup" }));
}

TEST_F(BVRemoteAutomationManagerTest, AWebSocketStartThatCannotConnectEndsDisconnectedWithTheError)
{
    // Nothing listens on this port, so the connection attempt fails.
    std::string closedPort = std::to_string(beasttest::unusedLoopbackPort());
    manager->startWiFiClientWithURL(NSURL::URLWithString("ws://127.0.0.1:" + closedPort + "/agent").get(), "k", make<BVFHandshakeState1>().get());
    // Waits for all three posts, because the error follows the change to disconnected.
    spinUntil([&] { return posted.size() >= 3; });
    EXPECT_EQ(posted, std::vector<std::string>({ "status 1", "status 0", "error 0 ''" }));
    spinUntil([&] { return !manager->stateMachine()->isStarted(); });
    settle(0.5);
    // The WebSocket connection is over: the host app is asked for the TCP server.
    EXPECT_EQ(delegate->restarts, std::vector<uint16_t>({ BVRemoteAutomationManager::kDefaultSocketsServerPort }));
}

// The real connection infos are found through the runtime, as the manager
// and the plugin reach them; an object that only answers the selector is not
// a connection info.
TEST_F(BVRemoteAutomationManagerTest, ConnectionInfosAreFoundThroughTheirProtocol)
{
    // The address is never contacted, because the providers made from these infos are created but
    // not started.
    auto web = BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(NSURL::URLWithString("ws://127.0.0.1:1/agent"), BVRemoteAutomationProviderModeWiFi);
    auto tcp = make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(0L);
    for (NSObject* info : { static_cast<NSObject*>(web.get()), static_cast<NSObject*>(tcp.get()) }) {
        SCOPED_TRACE(info->className());
        EXPECT_TRUE(info->conformsToProtocol(BVRemoteAutomationProviderConnectionInfo::protocol()));
        EXPECT_TRUE(info->conformsToProtocol(NSCoding::protocol()));
        // The handle is empty for an object that does not conform, so it has to be checked before
        // anything is sent through it.
        objc::ProtocolRef<BVRemoteAutomationProviderConnectionInfo> handle(info);
        ASSERT_TRUE(handle);
        // Setter and getter are both reached through the runtime, and the key must come back
        // unchanged.
        objc::send<&BVRemoteAutomationProviderConnectionInfo::setHackFixSharedKey>(handle, std::string("shared"));
        EXPECT_EQ(objc::send<&BVRemoteAutomationProviderConnectionInfo::hackFixSharedKey>(handle), "shared");
        // Wrapping the result shows that the returned object can be used as a provider.
        EXPECT_TRUE(BVProviderRef(objc::send<&BVRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo>(handle)));
    }
    // The mode given to the connection info has to reach the provider it creates.
    EXPECT_EQ(objc_cast<BVWebSocketsClientRemoteAutomationProvider>(web->providerFromConnectionInfo().get())->providerMode(), BVRemoteAutomationProviderModeWiFi);

    auto impostor = make<ManagerTestSelectorOnly>();
    manager->startWithConnectionInfo(impostor.get(), state().get());
    EXPECT_FALSE(manager->stateMachine()->isStarted());
    auto lines = logs.lines();
    // Only the end of the line is compared, so the test does not depend on how the rejected object
    // is named in it.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.ends_with("describes no transport; nothing is started."); }));
    // The manager goes by the adopted protocol, so the method is not called even though the object
    // would answer it.
    EXPECT_FALSE(impostor->asked);
}

}
