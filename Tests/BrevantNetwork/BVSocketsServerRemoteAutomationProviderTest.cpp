/*
 * Drives the sockets server provider over real loopback TCP and compares what its delegate, its
 * log and its clients see. The fixture starts a listener on a port the system picks and records
 * delegate calls in an event log. Clients write frames, a 4-byte big-endian length and then the
 * body. Sockets are served on an I/O thread, and their events reach the log as the test thread
 * turns the run loop, so a test sends, spins until a count is reached, then compares. Time comes
 * from a manual clock, and blocking client calls that need the loop run on another thread.
 */
#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"

#include "LoopbackClient.h"
#include "ProviderEventLog.h"
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSLog.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <thread>

using test_doubles::ProviderEventLog;

// Answers every valid envelope with a success payload echoing its "data".
class EchoState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(EchoState, BVRemoteAutomationElevatedState)
public:
    // Replies before it returns, so the answer is on its way within the same call. A request with
    // data {"cmd":"x"} comes back with "x" under data.params.cmd.
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, NSObject*, BVReply reply) override
    {
        reply(BVRemoteAutomationMessage::successPayloadWithParams(message->data()));
        return itself();
    }
};
OBJC_IMPLEMENT_CLASS(EchoState)

// Keeps the reply of every valid envelope to answer when the test says.
class LaterReplyState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(LaterReplyState, BVRemoteAutomationElevatedState)
public:
    // Held in order of arrival, so index 0 answers the first request and index 1 the second,
    // whichever client sent them.
    std::vector<BVReply> replies;

    Ref<NSObject> handleMessage(BVRemoteAutomationMessage*, NSObject*, BVReply reply) override
    {
        replies.push_back(std::move(reply));
        return itself();
    }
};
OBJC_IMPLEMENT_CLASS(LaterReplyState)

// Takes the sockets a listener accepts, on the I/O thread.
class AcceptedSocketCatcher : public NSObject {
    OBJC_CLASS(AcceptedSocketCatcher, NSObject)
public:
    void didAccept(TCPSocket*, TCPSocket* socket)
    {
        // The socket library calls this on its own thread while the test thread polls in take(),
        // so both go through the mutex.
        std::lock_guard lock(m_mutex);
        m_accepted.push_back(Ref<TCPSocket>(socket));
    }
    // Polls up to 5000 times with a millisecond between tries and gives null if nothing was
    // accepted by then. The socket also stays in the list, so a second call returns the newest one
    // again.
    Ref<TCPSocket> take()
    {
        for (int attempt = 0; attempt < 5000; ++attempt) {
            {
                // The lock lives in this inner block so that it is released before the sleep; held
                // across it, didAccept could hardly get in to add a socket.
                std::lock_guard lock(m_mutex);
                if (!m_accepted.empty())
                    return m_accepted.back();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return nullptr;
    }

    static void describe(objc::ClassBuilder<AcceptedSocketCatcher>& b)
    {
        b.adoptsProtocol(TCPSocketDelegateProtocolName);
        b.method<&AcceptedSocketCatcher::didAccept>("socket:didAcceptNewSocket:");
    }

private:
    std::mutex m_mutex;
    std::vector<Ref<TCPSocket>> m_accepted;
};
OBJC_IMPLEMENT_CLASS(AcceptedSocketCatcher)

namespace {

class BVSocketsServerRemoteAutomationProviderTest : public RunLoopTestBase {
protected:
    void SetUp() override
    {
        RunLoopTestBase::SetUp();
        // Interface and delegate are set before start, so the first accept already finds both in
        // place. The port can be read only afterwards, because port 0 leaves the choice to the
        // system.
        transport->setListenInterface("127.0.0.1");
        transport->setDelegate(events.get());
        transport->start();
        port = transport->localPort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override
    {
        // The delegate goes first, so the stop and the late disconnects below add nothing to the
        // event log.
        transport->setDelegate(nullptr);
        transport->stop(false);
        // Disconnect events still arriving from the I/O thread schedule delayed
        // shutdown reports: drain both until the loop stays quiet.
        for (int quiet = 0, pass = 0; quiet < 3 && pass < 100; ++pass) {
            loop()->runMode(NSDefaultRunLoopMode, 0.2);
            // The loop runs on virtual time and may return at once; this real pause gives the I/O
            // thread a chance to deliver what it still has.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Three quiet passes in a row are needed, as one late block starts the count again:
            // pending counts 0, 0, 1, 0, 0, 0 give quiet 1, 2, 0, 1, 2, 3. The cap of 100 passes
            // ends the drain in any case.
            quiet = loop()->pendingMainQueueBlockCount() ? 0 : quiet + 1;
        }
        RunLoopTestBase::TearDown();
    }
    void connect(LoopbackClient& client)
    {
        // Counting from the present value lets one test connect several times. The client's own
        // connect can succeed before the provider has handled the accept, so the event is what
        // shows that the client is served.
        size_t before = events->count("established");
        ASSERT_TRUE(client.connect(port));
        spinUntil([&] { return events->count("established") > before; });
    }
    void waitForMessages(size_t count)
    {
        // Waits for at least this many, so callers compare the whole list or its size afterwards
        // to catch a surplus.
        spinUntil([&] { return events->messages.size() >= count; });
    }
    // Drives the loop while a blocking client call runs on another thread.
    template<typename Call>
    auto whileSpinning(Call call)
    {
        // The async policy is required: a deferred call would not start until get(), its status
        // would not become ready, and the spin below would not end.
        auto result = std::async(std::launch::async, call);
        spinUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return result.get();
    }

    // Declaration order matters here. The clock exists before the scope that installs it, and both
    // exist before the provider, which is therefore created under manual time. Destruction runs
    // the other way, so the provider goes before the event log and the clock.
    ManualClock clock;
    Clock::Scope clockScope { clock };
    ScopedLogCapture logs;
    Ref<ProviderEventLog> events = make<ProviderEventLog>();
    Ref<BVSocketsServerRemoteAutomationProvider> transport = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    uint16_t port { 0 };
};

TEST_F(BVSocketsServerRemoteAutomationProviderTest, FramesArriveWholeAndInOrderWhateverTheSegments)
{
    LoopbackClient client;
    connect(client);
    EXPECT_TRUE(logs.contains("Connection accepted. Initiating handshake process."));

    // Two frames and the start of a third in one write; the rest byte by byte.
    std::vector<uint8_t> bytes = LoopbackClient::frame("first");
    auto second = LoopbackClient::frame("second");
    auto third = LoopbackClient::frame("third, split");
    bytes.insert(bytes.end(), second.begin(), second.end());
    // Two of the four length bytes go out with the first write, so the split falls inside the
    // length itself. The third frame has 4 + 12 = 16 bytes, which leaves 14 writes of one byte.
    bytes.insert(bytes.end(), third.begin(), third.begin() + 2);
    ASSERT_TRUE(client.send(bytes));
    for (size_t i = 2; i < third.size(); ++i)
        ASSERT_TRUE(client.send(&third[i], 1));
    waitForMessages(3);
    EXPECT_EQ(events->messages, std::vector<std::string>({ "first", "second", "third, split" }));

    // A UTF-8 body is framed by its bytes; a large body reads like any other;
    // an empty frame and one that is not UTF-8 do not stop later frames.
    std::string utf8 = "h\xC3\xA9llo \xE2\x9C\x93 \xF0\x9F\x98\x80";
    std::string large(70000, 'L');
    // This body has 9 characters but 15 bytes. A length counted in characters would cut it short
    // and shift the start of each later frame.
    ASSERT_TRUE(client.sendFrame(utf8));
    ASSERT_TRUE(client.sendFrame(large));
    ASSERT_TRUE(client.sendFrame(""));
    ASSERT_TRUE(client.sendFrame("\xFF\xFE bad"));
    ASSERT_TRUE(client.sendFrame("after"));
    // Five more frames went out and the one that is not UTF-8 is dropped, so the total is 3 + 4 =
    // 7. The empty frame does count as a message.
    waitForMessages(7);
    ASSERT_EQ(events->messages.size(), 7u);
    EXPECT_EQ(events->messages[3], utf8);
    EXPECT_EQ(events->messages[4], large);
    EXPECT_EQ(events->messages[5], "");
    EXPECT_EQ(events->messages[6], "after");
    EXPECT_TRUE(logs.contains("Error: frame of 6 bytes is not UTF-8 text; dropped."));
    EXPECT_TRUE(logs.contains("Frame Data Received: first"));
    // The 70000-byte body went through the same logging, so a line that carried it whole would
    // break this limit.
    for (const std::string& line : logs.lines())
        EXPECT_LT(line.size(), 400u) << "received frames are logged cut";
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, SendsFramesCountingBytesFromAnyThread)
{
    LoopbackClient client;
    connect(client);
    std::string utf8 = "\xC3\xA9\xE2\x9C\x93";
    // Joining at once puts this frame in the queue before "main", which fixes the order the client
    // reads them in.
    std::thread([&] { transport->sendMessage(utf8); }).join();
    transport->sendMessage("main");
    // The header is read by hand to check its byte order and its count: two characters of 2 and 3
    // bytes give a length of 5. Taking exactly 4 + 5 bytes leaves readFrame at the start of the
    // next frame.
    auto header = client.readExactly(4);
    ASSERT_TRUE(header);
    EXPECT_EQ(*header, std::vector<uint8_t>({ 0, 0, 0, 5 }));
    auto body = client.readExactly(5);
    ASSERT_TRUE(body);
    EXPECT_EQ(std::string(body->begin(), body->end()), utf8);
    EXPECT_EQ(client.readFrame(), "main");
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, SecondClientIsRejectedWhileTheFirstKeepsWorking)
{
    LoopbackClient first;
    connect(first);
    LoopbackClient second;
    // The fixture's connect() would wait for an "established" event that a refused client does not
    // cause, so the client is connected directly.
    ASSERT_TRUE(second.connect(port));
    EXPECT_TRUE(whileSpinning([&] { return second.waitClosed(); }));
    EXPECT_TRUE(logs.contains("Connection attempt rejected. A client is already connected."));
    // Which runner was served and which refused, once each.
    auto once = [&](const std::string& prefix) {
        // One copy of the lines serves both iterators. The match is on the prefix because the
        // client's port, which follows it, differs from run to run.
        std::vector<std::string> lines = logs.lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(once("Serving the runner at 127.0.0.1:"), 1);
    EXPECT_EQ(once("Refused the runner at 127.0.0.1:"), 1);
    EXPECT_EQ(events->count("established"), 1u);
    EXPECT_EQ(events->count("ended"), 0u) << "a rejected client ends nothing";

    ASSERT_TRUE(first.sendFrame("still here"));
    waitForMessages(1);
    EXPECT_EQ(events->messages[0], "still here");
    transport->sendMessage("answer");
    EXPECT_EQ(first.readFrame(), "answer");
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, OversizedLengthClosesOnlyThatConnection)
{
    transport->setMaximumFrameLength(1024);
    LoopbackClient client;
    connect(client);
    // The bytes 0, 0, 4, 1 mean 4 * 256 + 1 = 1025, one above the cap. No body follows, so the
    // length alone must bring about the close.
    ASSERT_TRUE(client.send(std::vector<uint8_t>({ 0, 0, 4, 1 })));
    EXPECT_TRUE(whileSpinning([&] { return client.waitClosed(); }));
    spinUntil([&] { return events->count("ended") == 1; });
    EXPECT_TRUE(logs.contains("Error: frame of 1025 bytes exceeds the maximum of 1024 bytes; closing the connection."));
    EXPECT_TRUE(events->messages.empty());

    // The listener keeps serving; a frame at the cap is read.
    LoopbackClient next;
    connect(next);
    // Exactly 1024 bytes are allowed: the cap is inclusive, and a body one byte longer is what
    // closed the connection above.
    ASSERT_TRUE(next.sendFrame(std::string(1024, 'x')));
    waitForMessages(1);
    EXPECT_EQ(events->messages[0].size(), 1024u);
    EXPECT_EQ(BVSocketsServerRemoteAutomationProvider::kDefaultMaximumFrameLength, 64u * 1024 * 1024);
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, ClientVanishingMidFrameEndsTheConnectionAndTheNextIsServed)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> partial;
        bool reset;
    };
    // The cases stop at different points of a frame: after 2 of 4 length bytes, after 2 of 10 body
    // bytes, and after 1 of 10 with a reset in place of an orderly close.
    const Case cases[] = {
        { "inside the length", { 0, 0 }, false },
        { "inside the body", { 0, 0, 0, 10, 'a', 'b' }, false },
        { "reset inside the body", { 0, 0, 0, 10, 'a' }, true },
    };
    size_t ended = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackClient client;
        connect(client);
        ASSERT_TRUE(client.send(c.partial));
        if (c.reset)
            client.abort();
        else
            client.close();
        // Virtual time before the wait. The end is reported after a delay, so at least
        // kShutdownReportDelay must have passed; the 1e-9 allows for rounding in the subtraction.
        double before = clock.now();
        spinUntil([&] { return events->count("ended") > ended; });
        EXPECT_GE(clock.now() - before, BVSocketsServerRemoteAutomationProvider::kShutdownReportDelay - 1e-9);
        // Events pile up over the cases, so each round waits for one more "ended" than the last
        // and cannot be satisfied by an earlier client's.
        ++ended;
        EXPECT_TRUE(events->messages.empty());
        EXPECT_FALSE(transport->isClientConnected());
    }
    EXPECT_TRUE(logs.contains("Client disconnected."));
    bool sawError = false;
    for (const std::string& line : logs.lines())
        sawError |= line.rfind("Client disconnected with error: ", 0) == 0;
    EXPECT_TRUE(sawError);

    LoopbackClient next;
    connect(next);
    ASSERT_TRUE(next.sendFrame("served"));
    waitForMessages(1);
    // Losing clients is not a stop: the provider goes on listening and reports "didStop" just for
    // a stop that was asked for.
    EXPECT_EQ(events->count("didStop"), 0u);
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, StopWithoutClientReportsDidStopAtOnce)
{
    transport->stop(false);
    // Compared without turning the loop, so the report has to be made inside stop() when there is
    // no client to wait for.
    EXPECT_EQ(events->events, std::vector<std::string>({ "didStop" }));
    EXPECT_TRUE(logs.contains("stop - Sockets Provider"));
    transport->sendMessage("nobody");
    EXPECT_TRUE(logs.contains("Error: no client is connected."));
    // The listener closes on the I/O thread, a moment later.
    bool refused = false;
    for (int attempt = 0; attempt < 500 && !refused; ++attempt) {
        LoopbackClient late;
        refused = !late.connect(port);
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(refused) << "the listener is closed";

    // A failure stop adds connection-failed with the generic code.
    events->events.clear();
    transport->start();
    // The second argument marks the stop as a failure. The order is part of the check: "didStop"
    // comes first, then the failure code.
    transport->stop(false, true);
    EXPECT_EQ(events->events, std::vector<std::string>({ "didStop", "failed 2" }));
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, StopWhileAWriteIsQueuedDeliversItThenEnds)
{
    LoopbackClient client;
    connect(client);
    // Four mebibytes take time to drain, so the write can still be under way when stop is called
    // on the next line.
    std::string big(4 * 1024 * 1024, 'b');
    transport->sendMessage(big);
    transport->stop(false);
    // Once stop has been called new messages are refused, although the earlier one is still being
    // delivered on the same connection.
    transport->sendMessage("too late");
    EXPECT_TRUE(logs.contains("Error: no client is connected."));
    auto received = whileSpinning([&] { return client.readFrame(10); });
    ASSERT_TRUE(received);
    EXPECT_EQ(received->size(), big.size());
    EXPECT_TRUE(client.waitClosed());
    spinUntil([&] { return events->count("didStop") == 1; });
    // The first shutdown report ends the stop; a second (the other socket) only ends.
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
    auto firstEnded = std::find(events->events.begin(), events->events.end(), "ended");
    auto didStop = std::find(events->events.begin(), events->events.end(), "didStop");
    // Guards the iterator arithmetic below, since adding 1 to end() is undefined. "didStop" must
    // directly follow the first "ended", with nothing in between.
    ASSERT_NE(firstEnded, events->events.end());
    EXPECT_EQ(didStop, firstEnded + 1);
    EXPECT_EQ(events->count("didStop"), 1u);
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, SendersOnOtherThreadsSurviveDisconnectsAndStop)
{
    std::atomic<bool> sending { true };
    // Sends without regard to whether a client is there, so its calls fall before, during and
    // after each disconnect as well as into the final stop.
    std::thread sender([&] {
        while (sending) {
            transport->sendMessage("tick");
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    for (int round = 0; round < 3; ++round) {
        LoopbackClient client;
        connect(client);
        EXPECT_EQ(client.readFrame(), "tick");
        client.abort();
        spinUntil([&] { return events->count("ended") == size_t(round + 1); });
    }
    LoopbackClient last;
    connect(last);
    transport->stop(false);
    spinUntil([&] { return events->count("didStop") == 1; });
    // Lowered after "didStop" has arrived, so the sender keeps calling through the whole stop. The
    // join then ends the thread before the flag it reads goes out of scope.
    sending = false;
    sender.join();
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, RunnerReconnectsWithoutANewStart)
{
    {
        // The inner block ends this client's life, and with it the connection. The test then waits
        // for "ended" before it connects again, unlike the quick reconnects further down.
        LoopbackClient first;
        connect(first);
    }
    spinUntil([&] { return events->count("ended") == 1; });
    LoopbackClient second;
    connect(second);
    EXPECT_EQ(events->count("established"), 2u);
}

TEST_F(BVSocketsServerRemoteAutomationProviderTest, ThroughTheStateMachineAFrameIsAnswered)
{
    auto machine = make<BVRemoteAutomationStateMachine>();
    // The fixture's provider is not used here. The machine gets one of its own, whose events do
    // not reach the fixture's log, so the waits below look at the client and the machine.
    transport->stop(false);
    auto served = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    served->setListenInterface("127.0.0.1");
    machine->startWithProvider(served.get(), make<EchoState>().get());
    LoopbackClient client;
    ASSERT_TRUE(client.connect(served->localPort()));
    ASSERT_TRUE(client.sendFrame(R"({"id":"m1","fromId":"runner","toId":"agent","data":{"cmd":"x"}})"));
    auto reply = whileSpinning([&] { return client.readFrame(); });
    ASSERT_TRUE(reply);
    auto json = nlohmann::json::parse(*reply);
    // The reply is addressed from the request: its id returns as responseToMessageId and its
    // fromId becomes toId.
    EXPECT_EQ(json["responseToMessageId"], "m1");
    EXPECT_EQ(json["toId"], "runner");
    EXPECT_EQ(json["data"]["params"]["cmd"], "x");
    machine->stop(false);
    spinUntil([&] { return !machine->isStarted(); });
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
}

// The next runner's accept can be handled before the end of the one that
// left has been reported: that end comes first, once, and the newcomer is
// served. Answers meant for the one that left reach nobody.
TEST_F(BVSocketsServerRemoteAutomationProviderTest, ARunnerThatLeftUnreportedMakesWayForTheNext)
{
    LoopbackClient first;
    connect(first);
    uint64_t firstConnection = transport->currentConnection();
    EXPECT_NE(firstConnection, 0u);
    first.close();
    // The I/O thread sees the end; the loop does not turn, so it is not reported yet.
    for (int attempt = 0; attempt < 5000 && transport->isClientConnected(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(transport->isClientConnected());

    // The newcomer, accepted elsewhere, is handed over as the listener would.
    auto catcher = make<AcceptedSocketCatcher>();
    // This executor runs callbacks where they arrive instead of queueing them for the main loop.
    // The loop must not turn before the hand-over, or the first runner's end would be reported in
    // the ordinary way.
    auto helper = make<TCPSocket>(catcher.get(), [](std::function<void()> block) { block(); });
    ASSERT_TRUE(helper->acceptOnInterface("127.0.0.1", 0));
    LoopbackClient second;
    ASSERT_TRUE(second.connect(helper->localPort()));
    Ref<TCPSocket> accepted = catcher->take();
    ASSERT_TRUE(accepted);
    // Delegate and queue are moved from the catcher to the provider before the hand-over, so the
    // later traffic of this socket goes to the provider on the main queue.
    accepted->setDelegate(transport.get());
    accepted->setDelegateQueue(TCPSocket::mainQueue());
    transport->socketDidAcceptNewSocket(helper.get(), accepted.get());

    // The loop has not turned since the first runner closed, so the accept itself must report the
    // pending "ended" before it reports the newcomer.
    EXPECT_EQ(events->events, std::vector<std::string>({ "established", "ended", "established" }));
    EXPECT_FALSE(logs.contains("Connection attempt rejected. A client is already connected."));
    EXPECT_NE(transport->currentConnection(), firstConnection);
    // The connection number taken earlier no longer matches the current one, so the message is
    // dropped and logged, not sent to whoever is connected now.
    transport->sendMessageOnConnection("for the first", firstConnection);
    EXPECT_TRUE(logs.contains("Error: the connection this message was meant for has ended; dropped."));
    transport->sendMessageOnConnection("for the second", transport->currentConnection());
    EXPECT_EQ(second.readFrame(), "for the second");

    // The first runner's own end, still queued, is not reported again.
    ASSERT_TRUE(second.sendFrame("hello"));
    waitForMessages(1);
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
    // Moves virtual time on by a second and turns the loop again, so that a delayed second report
    // of the same end would have a chance to show.
    clock.advance(1);
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
    EXPECT_EQ(events->count("ended"), 1u);
    EXPECT_EQ(events->messages, std::vector<std::string>({ "hello" }));
}

// Close and connect again at once, over and over: every newcomer is served,
// and the states hear each end before the next start.
TEST_F(BVSocketsServerRemoteAutomationProviderTest, QuickReconnectsAreServedInOrder)
{
    constexpr int kCycles = 20;
    std::optional<LoopbackClient> current;
    current.emplace();
    connect(*current);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        // Destroying the client closes its socket, and the next one connects without waiting for
        // "ended". The accept may therefore overtake the report of the end.
        current.reset();
        current.emplace();
        connect(*current);
    }
    ASSERT_TRUE(current->sendFrame("last"));
    waitForMessages(1);
    std::vector<std::string> expected;
    // Twenty pairs, then one "established" and one "message", make 42 entries. Comparing the full
    // list checks order as well as number.
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        expected.push_back("established");
        expected.push_back("ended");
    }
    expected.push_back("established");
    expected.push_back("message");
    EXPECT_EQ(events->events, expected);
    EXPECT_FALSE(logs.contains("Connection attempt rejected. A client is already connected."));
}

// An answer given after its runner left goes nowhere, not to the next runner.
TEST_F(BVSocketsServerRemoteAutomationProviderTest, ALateReplyIsDroppedWhenItsRunnerLeft)
{
    auto machine = make<BVRemoteAutomationStateMachine>();
    transport->stop(false);
    auto served = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    served->setListenInterface("127.0.0.1");
    auto state = make<LaterReplyState>();
    machine->startWithProvider(served.get(), state.get());
    const char* request = R"({"id":"m1","fromId":"runner","toId":"agent","data":{"cmd":"x"}})";
    {
        LoopbackClient leaving;
        ASSERT_TRUE(leaving.connect(served->localPort()));
        ASSERT_TRUE(leaving.sendFrame(request));
        // The request must have reached the state before the client leaves, so that replies[0] is
        // certain to belong to the departed runner.
        spinUntil([&] { return state->replies.size() == 1; });
    }
    LoopbackClient next;
    ASSERT_TRUE(next.connect(served->localPort()));
    ASSERT_TRUE(next.sendFrame(request));
    spinUntil([&] { return state->replies.size() == 2; });
    // Both requests carry the id "m1", so the message cannot tell the runners apart; the
    // connection each reply was made for has to.
    state->replies[0](BVRemoteAutomationMessage::successPayloadWithParams(std::nullopt));
    EXPECT_TRUE(logs.contains("Error: the connection this message was meant for has ended; dropped."));
    state->replies[1](BVRemoteAutomationMessage::successPayloadWithParams(nlohmann::json { { "for", "next" } }));
    // The first frame this client reads must be its own answer. Had the stale reply been sent to
    // it, that one would have come first and lacked "next".
    auto reply = whileSpinning([&] { return next.readFrame(); });
    ASSERT_TRUE(reply);
    EXPECT_EQ(nlohmann::json::parse(*reply)["data"]["params"]["for"], "next");
    machine->stop(false);
    spinUntil([&] { return !machine->isStarted(); });
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
}

TEST(BVSocketsServerRemoteAutomationProviderConnectionInfoTest, KeepsThePortAndMakesATransportOnItsLow16Bits)
{
    auto transport = BVSocketsServerRemoteAutomationProvider::initWithPort(8082);
    EXPECT_EQ(transport->providerType(), BVRemoteAutomationProviderTypeSocketsServer);
    EXPECT_EQ(transport->providerMode(), BVRemoteAutomationProviderModeSocketsServer);
    auto info = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(transport->connectionInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->port(), 8082);
    // 74000 does not fit in 16 bits. The info keeps it whole through archiving, while the provider
    // made from it takes the low 16 bits: 74000 - 65536 = 8464.
    info->setPort(74000);
    info->setHackFixSharedKey("not archived");
    Ref<NSError> error;
    Ref<NSData> archive = NSKeyedArchiver::archivedDataWithRootObject(info.get(), &error);
    ASSERT_TRUE(archive) << (error ? error->localizedDescription() : "");
    auto decoded = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(
        NSKeyedUnarchiver::unarchivedObjectOfClasses({ BVSocketsServerRemoteAutomationProviderConnectionInfo::staticClass() }, archive.get(), &error));
    ASSERT_TRUE(decoded) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(decoded->port(), 74000);
    // The key set above is left out of the archive, so the decoded info comes back with none.
    EXPECT_EQ(decoded->hackFixSharedKey(), "");
    EXPECT_EQ(decoded->makeProvider()->port(), 8464);
}

}
