/*
 * Gives each agent test an app environment of its own and the means to move it along. SetUp
 * replaces process-wide objects such as the main bundle, the pasteboard and the URL opener, and
 * TearDown puts them back or clears them only after the agent has stopped and its timers have run
 * out. Tests start the agent through posted notifications and then advance it in two kinds of
 * time: pumpUntil waits in real time for sockets and threads, while pass moves the test clock. A
 * gate command lets a test hold a step for as long as it needs.
 */
#include "BVAgentTestSupport.h"
#include "TestTime.h"

#include "BVRemoteAutomationHandshakeState1.h"
#include "BVTranslation.h"
#include "ClassBuilder.h"

// Holds the command thread until the test opens the gate.
class BVTestGateCommand : public BVAutomationHandler {
    OBJC_CLASS(BVTestGateCommand, BVAutomationHandler)
public:
    static Ref<NSString> cmd() { return NSString::create("test.gate"); }
    // Blocks in the gate, so the step counts as running and other commands are refused until the
    // test lets it through.
    bool performOperation(nlohmann::json& outResult) override
    {
        bv_agent_test::gate().pass();
        outResult = buildSuccessResultWithCustomParams({ { "gate", "passed" } });
        return true;
    }
    static void describe(objc::ClassBuilder<BVTestGateCommand>& b) { b.classMethod<&BVTestGateCommand::cmd>("cmd"); }
};
OBJC_IMPLEMENT_CLASS(BVTestGateCommand)

namespace bv_agent_test {

Gate& gate()
{
    // Never deleted, so a command thread still waiting as the program ends does not lose the gate
    // under it.
    static Gate* instance = new Gate;
    return *instance;
}

void AgentTest::SetUp()
{
    RunLoopTestBase::SetUp();
    port = BVTestRunnerClient::freePort();
    ASSERT_GE(port, 5000);
    previousBundle = NSBundle::mainBundle();
    // The agent takes the port it listens on from this dictionary, so it has to be in place before
    // the launch.
    NSBundle::setMainBundle(make<NSBundle>(folder.path(), NSDictionary::dictionaryWithObjectsAndKeys({
                                                               { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.vitrello.tests") },
                                                               { NSString::create("CVSocketsPort"), NSNumber::numberWithInt(port) },
                                                           })));
    previousPasteboard = UIPasteboard::generalPasteboard();
    pasteboard = make<UIPasteboard>(folder.file("pasteboard.plist"));
    UIPasteboard::setGeneralPasteboard(pasteboard);
    CrashReporter::sharedReporter().setStorageDirectory(folder.file("crashes"));
    // Records the URL and reports success, which lets a hand-off go ahead with no other app
    // involved.
    UIApplication::sharedApplication()->setURLOpener([this](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Counts the request to end the app, as a real exit would end the tests.
    UIApplication::setTerminator([this] { ++terminations; });
    manager()->setSocketsServerInterface("127.0.0.1");
    window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    // The command table comes from the built-in extension when the plugin
    // starts; the gate is the tests' own, added once, as registries are filled
    // once and then only read.
    static std::once_flag gateAdded;
    std::call_once(gateAdded, [] {
        Brevant::sharedBrevant()->automationService()->addAutomationHandlerMappings({ { "test.gate", BVTestGateCommand::staticClass() } }, -100);
    });
    gate().open = false;
    gate().entered = 0;
}

void AgentTest::TearDown()
{
    // Opened first, so that a command held by a test that stopped early can finish before the
    // shutdown.
    gate().release();
    if (manager()->stateMachine()->isStarted())
        BrevantPlugin::sharedBrevantPlugin()->shutdown();
    pass(0.5);
    pumpUntil([this] { return !manager()->stateMachine()->isStarted(); });
    // Cancelled handshake time-outs still hold their timers until due.
    pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout + 1);
    window->setHidden(true);
    window->resignKeyWindow();
    // Both callbacks capture this fixture and must not outlive it.
    UIApplication::sharedApplication()->setURLOpener(nullptr);
    UIApplication::setTerminator(nullptr);
    UIPasteboard::setGeneralPasteboard(previousPasteboard);
    NSBundle::setMainBundle(previousBundle);
    RunLoopTestBase::TearDown();
}

void AgentTest::launch()
{
    post(UIApplicationDidFinishLaunchingNotification);
}

void AgentTest::post(const char* notification)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(notification, UIApplication::sharedApplication());
}

// Does not say whether the condition was met or the time ran out, so callers check it again
// afterwards.
void AgentTest::pumpUntil(const std::function<bool()>& done, double seconds)
{
    auto deadline = bv_test::Deadline(seconds).end();
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        loop()->runMode(NSDefaultRunLoopMode, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void AgentTest::pass(double seconds)
{
    // Lets socket callbacks already on their way arrive first.
    pumpUntil([] { return false; }, 0.02);
    // The loop turns after each step, so a timer set by an earlier one can still fire in the same
    // call. Time is rounded up to whole steps: 0.12 s takes three and moves the clock by 0.15 s.
    for (double moved = 0; moved < seconds; moved += 0.05) {
        clock.advance(0.05);
        loop()->runMode(NSDefaultRunLoopMode, 0);
    }
    pumpUntil([] { return false; }, 0.02);
}

bool AgentTest::isListening()
{
    LoopbackClient probe;
    return probe.connect(port);
}

}
