/*
 * Holds whole conversations between the agent and a test runner inside one process: handshake,
 * commands, recordings, time-outs, resumed sessions, closing and backgrounding. A test launches
 * the agent by posting an app notification, connects over TCP or, in one case, lets the agent dial
 * a WebSocket server, and then compares the JSON that comes back. Runner calls go through drive,
 * waits for the agent's own state through pumpUntil, and pass moves the test clock on which the
 * agent's delays run. The plugin object is shared by the whole process, so a test that launches
 * several times shuts it down and waits for the state machine to stop before the next pass.
 */
#include "BVAgentTestSupport.h"

#include "BVCrashReport.h"
#include "BVElement.h"
#include "BVJSONCoder.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationCommandState.h"
#include "BVRemoteAutomationHandshakeState1.h"
#include "BVRemoteAutomationProvider.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVTapDescriptor.h"
#include "BVTranslation.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "BeastTestServers.h"
#include "NSKeyedUnarchiver.h"
#include "NSThread.h"
#include "UIButton.h"

using nlohmann::json;
using bv_agent_test::AgentTest;
using bv_agent_test::gate;

namespace {

class BVAgentEndToEndTest : public AgentTest {
protected:
    // Launches the agent and connects a runner (no handshake yet).
    void launchAndConnect(BVTestRunnerClient& runner)
    {
        // A failed ASSERT in this helper leaves only the helper, and the calling test goes on with
        // its next line.
        launch();
        ASSERT_TRUE(manager()->stateMachine()->isStarted());
        ASSERT_TRUE(drive([&] { return runner.connect(port); }));
        // The agent's side of the connection, and the handshake's time-out
        // with it, begins when the main loop hears of it, not when the
        // runner's connect returns.
        pumpUntil([&] { return objc_cast<BVRemoteAutomationHandshakeState1>(currentState().get()) != nullptr; });
        ASSERT_NE(objc_cast<BVRemoteAutomationHandshakeState1>(currentState().get()), nullptr);
    }
    // The class of the returned object tells the phase the agent is in; tests cast it to a state
    // class and read null as "some other state".
    Ref<NSObject> currentState() { return manager()->stateMachine()->state(); }
};

TEST_F(BVAgentEndToEndTest, StartsByItselfAndServesTheConfiguredPort)
{
    // The class-load hook ran before any test: the event wrapper is in place.
    EXPECT_TRUE(UIApplication::staticClass()->instancesRespondToSelector("bvSendEvent:"_sel));
    launch();
    // The messages are matched as text, so rewording one in the agent needs the same change here.
    EXPECT_TRUE(logs.contains("Starting Corvanta..."));
    EXPECT_TRUE(logs.contains("BrevantPlugin Version: 2.6.0.3"));
    EXPECT_TRUE(logs.contains("App starting normally..."));
    EXPECT_TRUE(logs.contains("Starting in sockets server mode... Port: " + std::to_string(port)));
    EXPECT_TRUE(logs.contains("Corvanta Extension initialized..."));
    EXPECT_EQ(manager()->socketsServerPort(), port);
    EXPECT_EQ(manager()->delegate().get(), BrevantPlugin::sharedBrevantPlugin());

    BVTestRunnerClient runner;
    ASSERT_TRUE(drive([&] { return runner.connect(port); }));
    auto info = drive([&] { return runner.handshake(); });
    ASSERT_TRUE(info);
    // The runner can have its handshake answer before the main loop has made the state change, so
    // the status is waited for and not read at once.
    pumpUntil([&] { return manager()->connectionStatus() == BVRemoteAutomationConnectionStatusConnected; });
    EXPECT_EQ(manager()->connectionStatus(), BVRemoteAutomationConnectionStatusConnected);
    // The fixture keeps a UIWindow on screen, so this query finds something and gives 100. The
    // other tests use the same command to show that the agent is serving.
    auto reply = drive([&] { return runner.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100) << (reply ? reply->dump() : "no reply");
}

TEST_F(BVAgentEndToEndTest, HandshakeTable)
{
    BVTestRunnerClient runner;
    launchAndConnect(runner);

    // A command before the handshake is refused and changes nothing.
    auto refused = drive([&] { return runner.command("ios.elementExists"); });
    EXPECT_EQ(BVTestRunnerClient::reason(refused), "Cannot handle commands while opening connection.");
    // An unknown handshake step gets no answer.
    drive([&] { return runner.send({ { "handshake", "hs_bogus" } }); });
    // There is no reply to wait for, so the log line is the sign that the message has been
    // handled.
    pumpUntil([&] { return logs.contains("Unexpected handshake message."); });
    EXPECT_TRUE(logs.contains("Unexpected handshake message."));

    // No version at all means 2, while 2 and 3 are taken as asked. The two other numbers tried,
    // one below and one above, both lead to 3. The request carries a number but the answer a
    // string, so json(7) is met with "3".
    const std::pair<std::optional<json>, std::string> versions[] = {
        { std::nullopt, "2" }, { json(2), "2" }, { json(3), "3" }, { json(1), "3" }, { json(7), "3" },
    };
    for (const auto& version : versions) {
        // Named copies: lambdas below capture them, which structured bindings cannot be.
        const std::optional<json>& asked = version.first;
        const std::string& chosen = version.second;
        SCOPED_TRACE(asked ? asked->dump() : "absent");
        // All five rounds use one connection. That works because the refused command at the end of
        // a round takes the agent back to its first handshake state, where this request is
        // accepted again.
        auto info = drive([&] { return runner.clientInfo(asked); });
        ASSERT_TRUE(info);
        EXPECT_EQ((*info)["version"], chosen);
        EXPECT_EQ((*info)["capabilities"], json::array({ "automation_execution_agent" }));
        // The whole object is compared, so a resumeId would fail here: this launch found no
        // command on the pasteboard to resume from.
        EXPECT_EQ((*info)["identity"], json({ { "sharedKey", "" } }));
        // Only the presence of these keys is checked, except for the platform key below.
        for (const char* key : { "platformKey", "name", "platform", "system", "systemVersion", "browser" })
            EXPECT_TRUE((*info)["platformInfo"].contains(key)) << key;
        EXPECT_EQ((*info)["platformInfo"]["platformKey"], "ios");
        // In the second state a command is refused and the handshake starts over.
        auto again = drive([&] { return runner.command("ios.elementExists"); });
        EXPECT_EQ(BVTestRunnerClient::reason(again), "Cannot handle commands while opening connection.");
    }

    // After five abandoned rounds a complete handshake still succeeds on the same connection, so
    // the refusals left nothing behind.
    auto info = drive([&] { return runner.handshake(json(3)); });
    ASSERT_TRUE(info);
    auto reply = drive([&] { return runner.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100);
}

TEST_F(BVAgentEndToEndTest, CommandsRunOneAtATime)
{
    // The state change after a reply, and the notifications it posts, happen
    // on the main thread.
    std::vector<bool> onMain;
    // With no queue given the block runs on the thread that posts, which is what makes
    // isMainThread a test of the poster. It writes to a local vector by reference, so it has to be
    // removed before the test returns.
    observers.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(kBVRemoteAutomationConnectionStatusChanged, nullptr, nullptr,
        [&](NSNotification*) { onMain.push_back(NSThread::isMainThread()); }));
    BVTestRunnerClient runner;
    launchAndConnect(runner);
    ASSERT_TRUE(drive([&] { return runner.handshake(); }));

    // send returns the message id without waiting for an answer, so the reply can be picked out by
    // that id after the gate opens.
    std::string gated = drive([&] { return runner.send({ { "cmd", "test.gate" }, { "params", json::object() } }); });
    // A count above zero proves that the handler is inside the gate, so the next command surely
    // arrives while a step is running.
    pumpUntil([] { return gate().entered > 0; });
    ASSERT_EQ(gate().entered, 1);
    // Answered at once, for its own id, while the first still runs.
    auto second = drive([&] { return runner.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(second), 200);
    EXPECT_EQ(BVTestRunnerClient::reason(second), "Cannot handle commands while executing automation step.");
    EXPECT_EQ(gate().entered, 1);

    gate().release();
    auto first = drive([&] { return runner.replyTo(gated); });
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["data"]["params"]["gate"], "passed");
    // The reply names its receiver but not its sender.
    EXPECT_FALSE(first->contains("fromId"));
    EXPECT_EQ((*first)["toId"], "runner");
    // Back in the idle state: the next command runs.
    auto third = drive([&] { return runner.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(third), 100);
    // The refused command changes no state and so posts nothing: one entry from the handshake and
    // two from the commands that ran make the three expected below.
    for (auto& token : observers)
        NSNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Connected after the handshake and again after each of the two commands.
    EXPECT_EQ(onMain, std::vector<bool>(3, true));
}

TEST_F(BVAgentEndToEndTest, ASilentRunnerIsCutOffAndTheNextOneIsServed)
{
    std::vector<unsigned> errors;
    // The error code travels as a number in the notification's user info and is collected in
    // order, so the comparison below also catches a second report.
    observers.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(kBVRemoteAutomationErrorOccurred, nullptr, nullptr, [&](NSNotification* note) {
        errors.push_back(unsigned(objc_cast<NSNumber>(note->userInfo()->objectForKey("error"))->integerValue()));
    }));
    BVTestRunnerClient silent("silent");
    launchAndConnect(silent);
    // The clock stops half a second short of the limit, where the connection must still be open.
    // The full second that follows ends half a second beyond it, so both sides of the limit are
    // tested.
    pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout - 0.5);
    EXPECT_TRUE(drive([&] { return silent.staysQuiet(0.05); }));
    pass(1);
    EXPECT_TRUE(drive([&] { return silent.waitClosed(); }));
    // The end of a connection is reported a moment after the socket closes, on the test clock, so
    // the error is not there until the clock has moved.
    pass(0.5);
    EXPECT_EQ(errors, std::vector<unsigned>({ BVRemoteAutomationErrorConnectionFailed }));
    // Only the silent connection is given up. The agent stays started and takes the next runner on
    // the same port without a new launch.
    EXPECT_TRUE(manager()->stateMachine()->isStarted());

    BVTestRunnerClient next("next");
    ASSERT_TRUE(drive([&] { return next.connect(port); }));
    ASSERT_TRUE(drive([&] { return next.handshake(); }));
    auto reply = drive([&] { return next.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100);
    for (auto& token : observers)
        NSNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(BVAgentEndToEndTest, ARunnerThatLeavesWithoutClosingIsFollowedWithoutANewHandshake)
{
    BVTestRunnerClient first("first");
    launchAndConnect(first);
    ASSERT_TRUE(drive([&] { return first.handshake(); }));
    first.close();
    // Gives the agent time to notice the lost connection before another runner takes its place.
    pass(0.5);
    BVTestRunnerClient second("second");
    ASSERT_TRUE(drive([&] { return second.connect(port); }));
    // No handshake comes before this command, yet it gets 100 and not the refusal given while a
    // connection is opening: the connected state has outlived the first socket.
    auto reply = drive([&] { return second.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100);
}

TEST_F(BVAgentEndToEndTest, ResumedConnectionAnswersThePendingMessage)
{
    struct Case {
        bool isResuming;
        bool takeScreenshot;
    };
    // The first two cases resume, without and with a screenshot. The third runner does not say
    // that it resumes, and the pending message must then stay unanswered.
    for (const Case& c : { Case { true, false }, Case { true, true }, Case { false, false } }) {
        SCOPED_TRACE(std::to_string(c.isResuming) + " " + std::to_string(c.takeScreenshot));
        // The companion app leaves the command; it is another app.
        {
            // The bundle is swapped only while the command is written and is put back before the
            // launch, so the command is written under one identifier and read under another.
            auto ownBundle = NSBundle::mainBundle();
            NSBundle::setMainBundle(make<NSBundle>("/nonexistent", NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create("com.example.companion") } })));
            auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(
                make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(long(port)), "key", "agent-7", "runner", "m-close", nullptr);
            command->setTakeScreenshot(c.takeScreenshot);
            command->writeToPasteboard();
            NSBundle::setMainBundle(ownBundle);
        }
        launch();
        ASSERT_TRUE(manager()->stateMachine()->isStarted());
        BVTestRunnerClient runner;
        ASSERT_TRUE(drive([&] { return runner.connect(port); }));
        // isResuming is sent as true or left out altogether; an explicit false is not tried.
        auto info = drive([&] { return runner.clientInfo(std::nullopt, c.isResuming ? std::optional<bool>(true) : std::nullopt); });
        ASSERT_TRUE(info);
        // The key and the id come from the launch command and are reported in all three cases, so
        // the runner learns them whether or not it resumes.
        EXPECT_EQ((*info)["identity"], json({ { "sharedKey", "key" }, { "resumeId", "agent-7" } }));
        // drive hands back what its lambda returns, so a 0 that nobody reads is returned here.
        drive([&] {
            runner.accept("agent-7");
            return 0;
        });
        // With a screenshot asked for, the answer is held back until the test clock moves, and 1.1
        // s is enough to release it. Without one it comes with no time passed.
        if (c.takeScreenshot) {
            EXPECT_TRUE(drive([&] { return runner.staysQuiet(0.05); }));
            pass(1.1);
        }
        // The clock moves by the same 1.1 s before the silence is checked, so that a delayed
        // answer would have had its chance to show up.
        if (!c.isResuming) {
            pass(1.1);
            EXPECT_TRUE(drive([&] { return runner.staysQuiet(0.1); }));
        } else {
            auto reply = drive([&] { return runner.replyTo("m-close"); });
            ASSERT_TRUE(reply);
            EXPECT_EQ((*reply)["toId"], "runner");
            EXPECT_EQ(BVTestRunnerClient::resultCode((*reply)["data"]), 100);
            // A plain resume is answered by the result code alone; params appear only when they
            // carry the screenshot.
            EXPECT_EQ((*reply)["data"].contains("params"), c.takeScreenshot);
            if (c.takeScreenshot) {
                EXPECT_GT((*reply)["data"]["params"]["screenshot"].get<std::string>().size(), 100u);
            }
        }
        // The next pass needs a stopped agent, since its launch has to read the new command from
        // the pasteboard.
        BrevantPlugin::sharedBrevantPlugin()->shutdown();
        pass(0.5);
        pumpUntil([this] { return !manager()->stateMachine()->isStarted(); });
    }
}

TEST_F(BVAgentEndToEndTest, SubscribersGetRecordingsAndLeaveWithError120)
{
    BVTestRunnerClient runner;
    launchAndConnect(runner);
    ASSERT_TRUE(drive([&] { return runner.handshake(); }));
    auto subscribed = drive([&] { return runner.command("ctrl.subscribe"); });
    ASSERT_EQ(BVTestRunnerClient::resultCode(subscribed), 100);
    // The subscriber is known by the sender id of its message, which is also the address of the
    // notifications sent later.
    ASSERT_EQ(Brevant::sharedBrevant()->subscribers(), std::vector<std::string>({ "runner" }));

    // A recorded tap, as the recording service announces it.
    auto button = make<UIButton>(CGRectMake(10, 10, 100, 40));
    window->addSubview(button.get());
    json params = { { "query", json::array({ { { "class", "UIButton" } } }) } };
    // The descriptor is decoded from JSON, so the notification below also shows that it survives
    // the way in and out again.
    auto tap = BVJSONCoder::objectOfType(BVTapDescriptor::staticClass(), &params);
    auto element = make<BVElement>();
    element->setNavHash(NSString::create("abc").get());
    // The service is called directly, as if a tap had just been translated, so no real touch has
    // to be recognised.
    Brevant::sharedBrevant()->translationService()->translatorDidGenerateDescriptor(nullptr, tap.get(), element.get());

    // receive takes the next message whatever it answers; replyTo would not do, as this one
    // belongs to no request and carries no responseToMessageId.
    auto notification = drive([&] { return runner.receive(); });
    ASSERT_TRUE(notification);
    EXPECT_EQ((*notification)["toId"], "runner");
    EXPECT_FALSE(notification->contains("responseToMessageId"));
    const json& data = (*notification)["data"];
    EXPECT_EQ(data["cmd"], "notify.descriptorRecorded");
    EXPECT_EQ(data["params"]["descriptor"]["cmd"], "ios.tap");
    EXPECT_EQ(data["params"]["descriptor"]["params"]["query"][0]["class"], "UIButton");
    EXPECT_EQ(data["params"]["navHash"], "abc");

    // Another code changes nothing; 120 ends the subscription.
    drive([&] { return runner.send({ { "error", { { "code", 121 } } } }, (*notification)["id"]); });
    // An ignored message leaves no trace to wait for, so some time passes before the count is
    // checked.
    pass(0.1);
    EXPECT_EQ(Brevant::sharedBrevant()->subscribers().size(), 1u);
    // The error is sent as an answer to the notification, under its id. That is how a subscriber
    // says it has gone, without a command of its own.
    drive([&] { return runner.send({ { "error", { { "code", 120 } } } }, (*notification)["id"]); });
    pumpUntil([] { return Brevant::sharedBrevant()->subscribers().empty(); });
    EXPECT_TRUE(Brevant::sharedBrevant()->subscribers().empty());
    button->removeFromSuperview();
}

TEST_F(BVAgentEndToEndTest, BackgroundStopsAndForegroundStartsAgain)
{
    BVTestRunnerClient runner;
    launchAndConnect(runner);
    ASSERT_TRUE(drive([&] { return runner.handshake(); }));
    // Losing the active state alone does not stop the agent; going to the background does.
    post(UIApplicationWillResignActiveNotification);
    EXPECT_TRUE(manager()->stateMachine()->isStarted());
    post(UIApplicationDidEnterBackgroundNotification);
    // The log line is there as soon as the notification has been posted, but the socket and the
    // state machine are given more time before they are checked.
    EXPECT_TRUE(logs.contains("Shutdown completed..."));
    EXPECT_TRUE(drive([&] { return runner.waitClosed(); }));
    pass(0.5);
    EXPECT_FALSE(manager()->stateMachine()->isStarted());

    post(UIApplicationWillEnterForegroundNotification);
    // The start is complete when post returns, and the agent listens on the same port as before,
    // so a new runner can connect and shake hands.
    EXPECT_TRUE(manager()->stateMachine()->isStarted());
    BVTestRunnerClient next("next");
    ASSERT_TRUE(drive([&] { return next.connect(port); }));
    ASSERT_TRUE(drive([&] { return next.handshake(); }));
    auto reply = drive([&] { return next.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100);
}

// A close command hands the connection to the companion app: the launch
// command on the pasteboard, its URL opened, the app ended. Over TCP the
// suspend message goes first from version 3 on.
TEST_F(BVAgentEndToEndTest, CloseCommandsHandOver)
{
    for (const char* close : { "ios.close", "ctrl.close", "coreApi.endExecution" }) {
        for (long version : { 2L, 3L }) {
            SCOPED_TRACE(std::string(close) + " v" + std::to_string(version));
            // SetUp runs once per test and not once per pass, so the records of the previous
            // hand-off are cleared by hand.
            opened.clear();
            terminations = 0;
            BVTestRunnerClient runner;
            launchAndConnect(runner);
            ASSERT_TRUE(drive([&] { return runner.handshake(json(version)); }));
            // The id is kept because the close gets no direct reply: it has to turn up in the
            // launch command, from where the companion can answer it.
            std::string closeId = drive([&] { return runner.send({ { "cmd", close }, { "params", json::object() } }); });
            if (version >= 3) {
                auto suspend = drive([&] { return runner.receive(); });
                ASSERT_TRUE(suspend);
                EXPECT_EQ((*suspend)["toId"], "server");
                EXPECT_EQ((*suspend)["data"], json({ { "cmd", "suspend" } }));
            }
            EXPECT_TRUE(drive([&] { return runner.waitClosed(); }));
            // The hand-off follows the reported end of the connection, which needs the test clock
            // to move; the closed socket alone is not enough.
            pass(0.5);
            EXPECT_EQ(opened, std::vector<std::string>({ "corvanta://" }));
            EXPECT_EQ(terminations, 1);
            auto data = pasteboard->dataForPasteboardType("com.quorbel.bvtest");
            ASSERT_TRUE(data);
            Ref<NSError> error;
            // The cast gives null for a command of another class, so the assertion checks the type
            // as well as the reading.
            auto command = objc_cast<BVLaunchForAutomationConnectionCommand>(NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), data.get(), &error));
            ASSERT_TRUE(command);
            EXPECT_EQ(command->testersMessageId(), closeId);
            EXPECT_EQ(command->testerId(), "runner");
            EXPECT_EQ(command->agentId(), "agent");
            EXPECT_FALSE(command->takeScreenshot());
            BrevantPlugin::sharedBrevantPlugin()->shutdown();
            pass(0.5);
            pumpUntil([this] { return !manager()->stateMachine()->isStarted(); });
            // A cancelled handshake time-out keeps its timer until it is due, so the timer is run
            // out here and cannot reach into the next pass.
            pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout);
        }
    }
}

TEST_F(BVAgentEndToEndTest, WithoutACompanionAppTheCloseIsRefusedAndTheAppStays)
{
    // With no opener the companion's URL cannot be opened, which stands for a device without the
    // companion.
    UIApplication::sharedApplication()->setURLOpener(nullptr);
    BVTestRunnerClient runner;
    launchAndConnect(runner);
    ASSERT_TRUE(drive([&] { return runner.handshake(json(3)); }));
    auto refused = drive([&] { return runner.command("ctrl.close"); });
    // The refusal is the reply to the close command itself, and it arrives over a connection that
    // is still open.
    EXPECT_EQ(BVTestRunnerClient::reason(refused), BVHandOffUnavailableReason);
    // The refused close leaves the session as it was, and the next command runs without a new
    // handshake.
    auto reply = drive([&] { return runner.command("ios.elementExists", { { "query", json::array({ { { "class", "UIWindow" } } }) } }); });
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100);
    EXPECT_EQ(terminations, 0);
}

// "coreApi.endExecution" during a command: whether the command's answer or
// the connection's end comes first, the hand-off happens.
TEST_F(BVAgentEndToEndTest, EndExecutionDuringACommandNeverLosesTheHandOff)
{
    for (bool answerFirst : { true, false }) {
        SCOPED_TRACE(answerFirst ? "answer first" : "end first");
        opened.clear();
        terminations = 0;
        // The previous pass left the gate open and counted its entry. Without this reset the
        // command would run straight through and the wait for it would end at once.
        gate().open = false;
        gate().entered = 0;
        BVTestRunnerClient runner;
        launchAndConnect(runner);
        ASSERT_TRUE(drive([&] { return runner.handshake(); }));
        drive([&] { return runner.send({ { "cmd", "test.gate" }, { "params", json::object() } }); });
        pumpUntil([] { return gate().entered > 0; });
        drive([&] { return runner.send({ { "cmd", "coreApi.endExecution" }, { "params", json::object() } }); });
        // Other commands are refused while a step runs, but this one is acted on: the connection
        // closes although the gate is still shut.
        EXPECT_TRUE(drive([&] { return runner.waitClosed(); }));
        if (answerFirst) {
            // The connection's end is reported 0.1 s after the close: the
            // answer arrives before it.
            gate().release();
            // pumpUntil does not move the test clock, so the command can finish here while the end
            // of the connection is still unreported. Nothing may be terminated until pass brings
            // that report.
            pumpUntil([&] { return !objc_cast<BVRemoteAutomationCommandState>(currentState().get()); });
            EXPECT_EQ(terminations, 0);
            pass(0.5);
        } else {
            // The other order: the end is reported while the command is held, and the hand-off
            // then follows the release without the clock moving again.
            pass(0.5);
            gate().release();
            pumpUntil([&] { return terminations > 0; });
        }
        EXPECT_EQ(opened, std::vector<std::string>({ "corvanta://" }));
        EXPECT_EQ(terminations, 1);
        BrevantPlugin::sharedBrevantPlugin()->shutdown();
        pass(0.5);
        pumpUntil([this] { return !manager()->stateMachine()->isStarted(); });
    }
}

// The companion leaves a command that resumes a WebSocket session: the agent
// dials the runner with the command's shared key and ids instead of
// listening, at launch and again on each return to the foreground.
TEST_F(BVAgentEndToEndTest, AWebSocketResumeCommandDialsTheRunnerAtLaunchAndInTheForeground)
{
    // The roles of the socket are reversed here: the test is the server and the agent the client
    // that connects to it.
    beasttest::TestWebSocketServer runner;
    struct Step {
        const char* notification;
        const char* key;
        const char* messageId;
    };
    // Key and message id differ between the steps, so an agent that dialled again with the first
    // command would fail in the second.
    const Step steps[] = {
        { UIApplicationDidFinishLaunchingNotification, "key-1", "m-1" },
        { UIApplicationWillEnterForegroundNotification, "key-2", "m-2" },
    };
    // The server counts connections over its whole life, so the expected total grows by one per
    // step: 1 after the launch, 2 after the return to the foreground.
    size_t connections = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.notification);
        {
            auto ownBundle = NSBundle::mainBundle();
            NSBundle::setMainBundle(make<NSBundle>("/nonexistent", NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create("com.example.companion") } })));
            auto info = BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(NSURL::URLWithString(runner.url()), BVRemoteAutomationProviderModeWiFi);
            BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(info, step.key, "agent-7", "tester", step.messageId, nullptr)->writeToPasteboard();
            NSBundle::setMainBundle(ownBundle);
        }
        post(step.notification);
        EXPECT_TRUE(logs.contains("Starting with ConnectionInfo."));
        ASSERT_TRUE(manager()->stateMachine()->isStarted());
        pumpUntil([&] { return runner.connections() == connections + 1; });
        ASSERT_EQ(runner.connections(), ++connections);
        EXPECT_FALSE(isListening());

        // Sends one text and returns the first message that arrives after it. The count taken
        // before sending is also the index of the answer: with 2 messages received so far, it is
        // messages()[2]. If nothing comes in time the result is a null value, and no index runs
        // past the end.
        auto exchange = [&](const std::string& text) -> json {
            size_t before = runner.messageCount();
            runner.sendText(text);
            pumpUntil([&] { return runner.messageCount() > before; });
            return runner.messageCount() > before ? json::parse(runner.messages()[before].data) : json();
        };
        // The messages are written out in full, with their id, sender, receiver and data, as
        // BVTestRunnerClient is not used to build them here.
        json info = exchange(R"({"id":"s1","fromId":"server","toId":"agent","data":{"handshake":"hs_get_client_info"}})");
        EXPECT_EQ(info["data"]["identity"], json({ { "sharedKey", step.key }, { "resumeId", "agent-7" } })) << info.dump();
        // Accepted: the message that caused the hand-off is answered.
        json answered = exchange(R"({"id":"s2","fromId":"server","toId":"agent","data":{"handshake":"hs_accepted","id":"agent-7"}})");
        EXPECT_EQ(answered["toId"], "tester");
        EXPECT_EQ(answered["responseToMessageId"], step.messageId);
        EXPECT_EQ(BVTestRunnerClient::resultCode(answered["data"]), 100) << answered.dump();
        // A command sent before the agent counts as connected would be refused as coming during
        // the opening.
        pumpUntil([&] { return manager()->connectionStatus() == BVRemoteAutomationConnectionStatusConnected; });
        json reply = exchange(R"({"id":"c1","fromId":"tester","toId":"agent","data":{"cmd":"ios.elementExists","params":{"query":[{"class":"UIWindow"}]}}})");
        EXPECT_EQ(BVTestRunnerClient::resultCode(reply["data"]), 100) << reply.dump();

        // Going to the background ends this session, so the foreground notification of the second
        // step finds a stopped agent to start.
        post(UIApplicationDidEnterBackgroundNotification);
        pass(0.5);
        pumpUntil([this] { return !manager()->stateMachine()->isStarted(); });
        ASSERT_FALSE(manager()->stateMachine()->isStarted());
    }
    // Nothing asked for the TCP server meanwhile, and it names the app's port.
    EXPECT_FALSE(isListening());
    EXPECT_EQ(manager()->socketsServerPort(), port);
}

}
