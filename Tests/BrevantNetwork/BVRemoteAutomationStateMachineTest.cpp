/*
 * Drives one real state machine that stands between a message transport and the state handling its
 * events, with recording doubles for the transport, the states and the manager. Events go in
 * through the static senders of BVRemoteAutomationProviderDelegate, and the tests then read what
 * each double noted. Deferred work runs when a test turns the run loop, so checks before a turn
 * show what happens at once and checks after it what happens later. The machine must be started
 * with a provider before it is sent events, and teardown stops one that is still running.
 */
#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVRemoteAutomationStoppingState.h"

#include "RunLoopTestSupport.h"
#include "TestProvider.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <thread>

// A transport that only records; it can report did-stop from inside stop(),
// as the TCP transport does when nothing is connected.
class FakeProvider : public test_doubles::TestProvider {
    OBJC_CLASS(FakeProvider, test_doubles::TestProvider)
public:
    // Holds "stop" and "stop returned" as separate entries, so a did-stop sent from inside stop()
    // falls between them.
    std::vector<std::string> calls;
    std::vector<std::string> sent;
    // Runs parallel to `sent`: entry i tells whether message i was sent on the main thread.
    // Neither vector is locked, so a test must join a sending thread before it reads them.
    std::vector<bool> sentOnMain;
    bool didStopInsideStop { false };

    FakeProvider() { mode = BVRemoteAutomationProviderModeSocketsServer; }
    void start() override { calls.push_back("start"); }
    void stop(bool) override
    {
        calls.push_back("stop");
        if (didStopInsideStop)
            BVRemoteAutomationProviderDelegate::sendDidStop(delegate().get(), this);
        // Touches a member after did-stop has run. The object must therefore outlive the callback,
        // even when the machine held the last reference to it.
        calls.push_back("stop returned");
    }
    void sendMessage(const std::string& message) override
    {
        sent.push_back(message);
        sentOnMain.push_back(NSThread::isMainThread());
    }
};
OBJC_IMPLEMENT_CLASS(FakeProvider)

// Records what the machine does to it; answers `next` to events when set.
class RecordingState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(RecordingState, BVRemoteAutomationElevatedState)
public:
    // Not owned. It must be set before the state is begun or ended, since both write through it
    // unchecked; the fixture's state() does this.
    std::vector<std::string>* log { nullptr };
    std::string name;
    // Sampled inside begin, because looking after the transition could not tell whether the
    // machine was set before or after begin ran.
    bool machineSetAtBegin { false };
    Ref<NSObject> nextOnMessage;
    // Kept apart from the pointer so that a null answer can be told from no answer chosen. While
    // false, the state returns itself and so stays current.
    bool hasNextOnMessage { false };
    std::vector<Ref<BVRemoteAutomationMessage>> handled;
    // Kept so that a test can answer after handleMessage has returned, and from another thread.
    BVReply lastReply;
    std::vector<std::pair<Ref<NSObject>, Ref<NSObject>>> recordings;
    bool takesRecordings { false };

    void beginStateWithAutomationProvider(const BVProviderRef&) override
    {
        machineSetAtBegin = bool(machine());
        log->push_back("begin " + name);
    }
    void endStateWithAutomationProvider(const BVProviderRef&) override { log->push_back("end " + name); }
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef&, BVReply reply) override
    {
        handled.emplace_back(message);
        lastReply = reply;
        return hasNextOnMessage ? nextOnMessage : itself();
    }
    Ref<NSObject> remoteAutomationProvider(const BVProviderRef& provider, NSObject* descriptor, NSObject* element) override
    {
        // While the flag is off the call goes to the base class, which lets a test see the default
        // treatment of a recording.
        if (!takesRecordings)
            return BVRemoteAutomationElevatedState::remoteAutomationProvider(provider, descriptor, element);
        recordings.emplace_back(descriptor, element);
        return itself();
    }
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;
};
OBJC_IMPLEMENT_CLASS(RecordingState)

// Stands for the connection manager.
class MachineDelegate : public NSObject {
    OBJC_CLASS(MachineDelegate, NSObject)
public:
    // Plain pointers, good for comparing identity only; they keep neither object alive.
    std::vector<std::pair<NSObject*, NSObject*>> stops;
    // Read from the current Clock, which is the fixture's manual one, so delays are measured in
    // its time.
    std::vector<double> stopTimes;
    void didStop(NSObject* machine, NSObject* provider)
    {
        stops.emplace_back(machine, provider);
        stopTimes.push_back(Clock::current().now());
    }
    // Registers didStop under the selector by which it can be called on a plain NSObject. The
    // string has one colon for each of the two arguments.
    static void describe(objc::ClassBuilder<MachineDelegate>& b) { b.method<&MachineDelegate::didStop>("remoteAutomationStateMachineDidStop:forProvider:"); }
};
OBJC_IMPLEMENT_CLASS(MachineDelegate)

namespace {

class BVRemoteAutomationStateMachineTest : public RunLoopTestBase {
protected:
    void SetUp() override
    {
        RunLoopTestBase::SetUp();
        machine->setDelegate(manager.get());
        // No sender is given, so the observers hear these names from whichever object posts them.
        // They capture the fixture, which is why teardown has to remove them.
        for (const char* name : { kBVRemoteAutomationConnectionEndedNotification, kBVRemoteAutomationConnectionFailedNotification, kBVRemoteAutomationProviderModeChanged }) {
            tokens.push_back(NSNotificationCenter::defaultCenter()->addObserverForName(name, nullptr, nullptr, [this](NSNotification* note) {
                // Takes references to the object and the dictionary so that both can still be
                // examined after the posting is over.
                posted.emplace_back(note->name(), Ref<NSObject>(note->object()), Ref<NSDictionary>(note->userInfo()));
            }));
        }
    }
    void TearDown() override
    {
        for (auto& token : tokens)
            NSNotificationCenter::defaultCenter()->removeObserver(token.get());
        // A test may leave the machine running. With the flag set, the fixture's provider reports
        // did-stop from inside stop(), so a machine running on it ends during that call.
        if (machine->isStarted()) {
            provider->didStopInsideStop = true;
            machine->stop(false);
        }
        // Longer than the 0.1 second delay of the stop report, so a pending report can arrive
        // while the manager still exists.
        loop()->runMode(NSDefaultRunLoopMode, 0.2);
        RunLoopTestBase::TearDown();
    }

    // States made here write to one shared list, which is what shows the order of an end in one
    // state and a begin in another.
    Ref<RecordingState> state(const std::string& name)
    {
        auto result = make<RecordingState>();
        result->log = &events;
        result->name = name;
        return result;
    }
    // Calls the machine directly as the delegate, with the fixture's provider as the sender; the
    // provider's own delegate plays no part.
    void receive(std::string_view text)
    {
        BVRemoteAutomationProviderDelegate::sendReceivedMessage(machine.get(), provider.get(), NSString::create(std::string(text)).get());
    }

    ManualClock clock;
    // Must follow `clock`, which it installs: members are built in this order and destroyed in
    // reverse, so the scope ends before its clock does. It also precedes the machine, which is
    // thus created under manual time.
    Clock::Scope clockScope { clock };
    ScopedLogCapture logs;
    std::vector<std::string> events;
    std::vector<std::tuple<std::string, Ref<NSObject>, Ref<NSDictionary>>> posted;
    std::vector<Ref<NSObject>> tokens;
    Ref<MachineDelegate> manager = make<MachineDelegate>();
    Ref<FakeProvider> provider = make<FakeProvider>();
    // Declared last, so this reference is dropped first, while the provider, the manager and the
    // event list that states write to still exist.
    Ref<BVRemoteAutomationStateMachine> machine = make<BVRemoteAutomationStateMachine>();
};

TEST_F(BVRemoteAutomationStateMachineTest, StartKeepsTheInitialStateWithoutBeginAndStartsStashThenProvider)
{
    auto initial = state("initial");
    machine->startWithProvider(provider.get(), initial.get());
    EXPECT_TRUE(machine->isStarted());
    EXPECT_TRUE(machine->messageStash()->isStarted());
    EXPECT_EQ(provider->calls, std::vector<std::string>({ "start" }));
    EXPECT_EQ(provider->delegate().get(), machine.get());
    EXPECT_EQ(machine->state().get(), initial.get());
    EXPECT_TRUE(events.empty()) << "the initial state gets no begin";
    // The initial state is not given its machine either, so it cannot count on machine() the way a
    // state entered by a transition can.
    EXPECT_FALSE(initial->machine());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(std::get<0>(posted[0]), kBVRemoteAutomationProviderModeChanged);
    auto* mode = objc_cast<NSNumber>(std::get<2>(posted[0])->objectForKey(kBVRemoteAutomationProviderModeChanged_providerMode));
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->intValue(), BVRemoteAutomationProviderModeSocketsServer);

    // A second start is refused with a log line and does not reach the provider, whose call count
    // stays at 1.
    machine->startWithProvider(provider.get(), initial.get());
    EXPECT_TRUE(logs.contains("Error: Attempted to start state machine that was already started."));
    EXPECT_EQ(provider->calls.size(), 1u);
}

TEST_F(BVRemoteAutomationStateMachineTest, TransitionsEndTheOldStateAndBeginTheNewWithItsMachineSet)
{
    auto initial = state("initial");
    auto second = state("second");
    machine->startWithProvider(provider.get(), initial.get());
    machine->transitionToState(initial.get());
    EXPECT_TRUE(events.empty()) << "a transition to the current state does nothing";
    machine->transitionToState(second.get());
    EXPECT_EQ(events, std::vector<std::string>({ "end initial", "begin second" }));
    // The machine is assigned before begin runs, so a state may use machine() there.
    EXPECT_TRUE(second->machineSetAtBegin);
    EXPECT_FALSE(initial->machine());

    // A state's answer to an event becomes current.
    auto third = state("third");
    second->nextOnMessage = third;
    // Without this flag the double would ignore nextOnMessage and return itself.
    second->hasNextOnMessage = true;
    receive(R"({"id":"1","toId":"agent","data":{}})");
    EXPECT_EQ(machine->state().get(), third.get());
    EXPECT_EQ(events.back(), "begin third");
}

// Ending has two stages: state, provider and delegate are cleared inside the did-stop call, while
// the manager hears of it through the run loop 0.1 seconds later.
TEST_F(BVRemoteAutomationStateMachineTest, EndingDetachesTheProviderAtOnceAndTellsTheManagerLater)
{
    machine->startWithProvider(provider.get(), state("initial").get());
    double start = clock.now();
    BVRemoteAutomationProviderDelegate::sendDidStop(machine.get(), provider.get());
    EXPECT_FALSE(machine->state());
    EXPECT_FALSE(machine->provider());
    EXPECT_FALSE(provider->delegate()) << "the delegate is cleared at once";
    EXPECT_FALSE(machine->isStarted());
    EXPECT_TRUE(manager->stops.empty());
    loop()->runMode(NSDefaultRunLoopMode, 0.05);
    // Only 0.05 seconds have passed. The next turn adds 0.1, which makes 0.15 and carries the loop
    // beyond the delay.
    EXPECT_TRUE(manager->stops.empty());
    loop()->runMode(NSDefaultRunLoopMode, 0.1);
    ASSERT_EQ(manager->stops.size(), 1u);
    EXPECT_EQ(manager->stops[0].first, machine.get());
    // The report names the provider although the machine let go of it at once, so the delayed call
    // has to carry its own reference.
    EXPECT_EQ(manager->stops[0].second, provider.get());
    // The tolerance absorbs rounding in the subtraction of two doubles.
    EXPECT_GE(manager->stopTimes[0] - start, 0.1 - 1e-9);
    EXPECT_FALSE(machine->messageStash()->isStarted());

    // Events after the end are lost; a new provider starts the machine again.
    BVRemoteAutomationProviderDelegate::sendConnectionEnded(provider->delegate().get(), provider.get());
    auto other = make<FakeProvider>();
    machine->startWithProvider(other.get(), state("again").get());
    EXPECT_TRUE(machine->isStarted());
    EXPECT_EQ(other->delegate().get(), machine.get());
}

TEST_F(BVRemoteAutomationStateMachineTest, ConnectionEventsPostNotificationsAndKeepTheState)
{
    auto initial = state("initial");
    machine->startWithProvider(provider.get(), initial.get());
    // Starting posts the mode notification; clearing it lets the count below cover the three
    // events alone.
    posted.clear();
    BVRemoteAutomationProviderDelegate::sendConnectionFailed(machine.get(), provider.get(), BVConnectionFailureHostUnreachable);
    BVRemoteAutomationProviderDelegate::sendEstablishedConnection(machine.get(), provider.get());
    BVRemoteAutomationProviderDelegate::sendConnectionEnded(machine.get(), provider.get());
    EXPECT_EQ(machine->state().get(), initial.get());
    // Three events give two notifications, since an established connection is only logged.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(std::get<0>(posted[0]), kBVRemoteAutomationConnectionFailedNotification);
    // The notification's object is the current state, neither the machine nor the provider.
    EXPECT_EQ(std::get<1>(posted[0]).get(), initial.get());
    auto* code = objc_cast<NSNumber>(std::get<2>(posted[0])->objectForKey("error"));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->intValue(), 3);
    EXPECT_EQ(std::get<0>(posted[1]), kBVRemoteAutomationConnectionEndedNotification);
    EXPECT_TRUE(logs.contains("BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionFailed:"));
    EXPECT_TRUE(logs.contains("BVRemoteAutomationStateMachine - remoteAutomationProviderEstablishedConnection:"));
}

// Unparsable text and JSON of the wrong shape are treated alike: one log line, no call to the
// state and no change of state.
TEST_F(BVRemoteAutomationStateMachineTest, BadEnvelopesAreLoggedAndReachNoState)
{
    auto initial = state("initial");
    machine->startWithProvider(provider.get(), initial.get());
    const char* bad[] = {
        R"({"toId":"a","data":{}})",
        R"({"id":"1","data":{}})",
        R"({"id":"1","toId":"a"})",
        R"({"id":"1","toId":"a","data":[1]})",
        R"({"id":"1","toId":"a","data":"x"})",
        R"({"id":1,"toId":"a","data":{}})",
        R"([{"id":"1","toId":"a","data":{}}])",
        "not json at all",
        "",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Cleared for each row so that the line logged for an earlier text cannot satisfy the
        // check for this one.
        logs.clear();
        receive(text);
        EXPECT_TRUE(logs.contains(std::string("Invalid message received: ") + text));
        EXPECT_EQ(machine->state().get(), initial.get());
    }
    EXPECT_TRUE(initial->handled.empty());
    EXPECT_TRUE(provider->sent.empty()) << "the runner gets no answer";
}

TEST_F(BVRemoteAutomationStateMachineTest, ReplyFunctionAnswersTheSenderFromAnyThread)
{
    auto initial = state("initial");
    machine->startWithProvider(provider.get(), initial.get());
    receive(R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":"ios.tap"}})");
    ASSERT_EQ(initial->handled.size(), 1u);
    EXPECT_EQ(initial->handled[0]->data()["cmd"], "ios.tap");
    // The reply function is copied into the thread and used after handleMessage has returned, so
    // it has to carry what it needs from the request. Joining orders the write to `sent` before
    // the read below.
    std::thread([reply = initial->lastReply] { reply(BVRemoteAutomationMessage::successPayloadWithParams()); }).join();
    // No turn of the loop was needed: this reply is sent on the calling thread, unlike one that
    // goes together with a transition.
    ASSERT_EQ(provider->sent.size(), 1u);
    auto response = nlohmann::json::parse(provider->sent[0]);
    // The caller supplied only the payload. The addresses come from the request, with "r1" and
    // "agent" changing places.
    EXPECT_EQ(response["toId"], "r1");
    EXPECT_EQ(response["fromId"], "agent");
    EXPECT_EQ(response["responseToMessageId"], "m1");
    EXPECT_NE(response["id"], "m1");
    EXPECT_EQ(response["data"]["result"]["code"], 100);
}

// Message text can be long, so the log keeps an excerpt and states the full size in bytes.
TEST_F(BVRemoteAutomationStateMachineTest, ReceivedTextIsLoggedCut)
{
    machine->startWithProvider(provider.get(), state("initial").get());
    std::string secret(5000, 's');
    std::string text = R"({"id":"1","toId":"a","data":{"text":")" + secret + R"("}})";
    receive(text);
    std::string prefix = "BVRemoteAutomationStateMachine - remoteAutomationProvider:receivedMessage: ";
    bool found = false;
    for (const std::string& line : logs.lines()) {
        // Searching backwards from position 0 can match only there, which makes this a test for
        // the start of the line.
        if (line.rfind(prefix, 0) == 0) {
            found = true;
            EXPECT_LT(line.size(), prefix.size() + 400);
            EXPECT_NE(line.find(std::to_string(text.size()) + " bytes"), std::string::npos);
        }
    }
    EXPECT_TRUE(found);
    // A cut never splits a UTF-8 character.
    std::string accents;
    for (int i = 0; i < 400; ++i)
        accents += "\xC3\xA9";
    // The leading "x" puts the two-byte characters at offsets 1, 3, 5 and so on. A cut after an
    // even number of bytes would therefore split one.
    std::string cut = BVRemoteAutomationStateMachine::logExcerpt("x" + accents);
    std::string kept = cut.substr(0, cut.find("..."));
    // One byte for the "x" plus two for each whole character is odd: 1 + 2 * 10 = 21. Half a
    // character would make the size even.
    EXPECT_EQ(kept.size() % 2, 1u);
    EXPECT_EQ(BVRemoteAutomationStateMachine::logExcerpt("short"), "short");
}

TEST_F(BVRemoteAutomationStateMachineTest, AnnouncedStopGoesThroughTheStoppingState)
{
    machine->startWithProvider(provider.get(), state("initial").get());
    posted.clear();
    BVRemoteAutomationProviderDelegate::sendWillStop(machine.get(), provider.get());
    auto* stopping = objc_cast<BVRemoteAutomationStoppingState>(machine->state().get());
    ASSERT_TRUE(stopping);
    // A repeated announcement keeps the same stopping object; a new one would show as a different
    // pointer below.
    BVRemoteAutomationProviderDelegate::sendWillStop(machine.get(), provider.get());
    EXPECT_EQ(machine->state().get(), stopping);
    BVRemoteAutomationProviderDelegate::sendConnectionEnded(machine.get(), provider.get());
    EXPECT_EQ(machine->state().get(), stopping);
    BVRemoteAutomationProviderDelegate::sendDidStop(machine.get(), provider.get());
    EXPECT_FALSE(machine->isStarted());
    // Four events since the clearing give two notifications of the same name, so an observer can
    // hear the connection end twice in one shutdown and has to bear the repeat.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(std::get<0>(posted[0]), kBVRemoteAutomationConnectionEndedNotification);
    EXPECT_EQ(std::get<0>(posted[1]), kBVRemoteAutomationConnectionEndedNotification);
}

// Here did-stop arrives while the provider's stop() is still on the call stack. The machine has to
// hold the provider until that call returns, or the rest of stop() would run on a destroyed
// object.
TEST_F(BVRemoteAutomationStateMachineTest, ProviderStoppingSynchronouslyStaysAliveUntilStopReturns)
{
    provider->didStopInsideStop = true;
    machine->startWithProvider(provider.get(), state("initial").get());
    // Kept for comparing identity later. It is not dereferenced, because the object may be gone by
    // then.
    FakeProvider* raw = provider.get();
    provider = nullptr; // the machine holds the only reference now
    machine->stop(false);
    EXPECT_FALSE(machine->isStarted());
    EXPECT_FALSE(machine->messageStash()->isStarted());
    // Ending released the provider only after its stop() returned; the report still names it.
    loop()->runMode(NSDefaultRunLoopMode, 0.2);
    ASSERT_EQ(manager->stops.size(), 1u);
    // The delayed report still carries the provider, although neither the test nor the machine's
    // provider slot holds it now.
    EXPECT_EQ(manager->stops[0].second, raw);

    machine->stop(false);
    EXPECT_TRUE(logs.contains("Error: Attempted to stop state machine that was already stopped."));
    provider = make<FakeProvider>();
}

TEST_F(BVRemoteAutomationStateMachineTest, ReplyFromAnotherThreadTransitionsThenSendsOnMain)
{
    auto command = state("command");
    auto idle = state("idle");
    machine->startWithProvider(provider.get(), command.get());
    // The lambda captures by reference, which works because the thread is joined before any of
    // those locals go away.
    std::thread([&] { machine->transitionToStateThenSendMessage(idle.get(), BVProviderRef(provider), "reply", provider->currentConnection()); }).join();
    EXPECT_EQ(machine->state().get(), command.get()) << "nothing changes off the main thread";
    EXPECT_TRUE(provider->sent.empty());
    // Turns the loop until the queued work has run. Once the message is out, the state must
    // already be the new one, so an answer to it would meet "idle" and not "command".
    spinUntil([&] { return !provider->sent.empty(); });
    EXPECT_EQ(machine->state().get(), idle.get());
    EXPECT_EQ(events, std::vector<std::string>({ "end command", "begin idle" }));
    EXPECT_EQ(provider->sentOnMain, std::vector<bool>({ true }));

    // A plain transition follows the same rule: called off the main thread it is only queued, and
    // the old state stays current until the loop turns.
    std::thread([&] { machine->transitionToState(command.get()); }).join();
    EXPECT_EQ(machine->state().get(), idle.get());
    spinUntil([&] { return machine->state().get() == command.get(); });
}

TEST_F(BVRemoteAutomationStateMachineTest, RecordingsReachTheCurrentStateOnly)
{
    auto initial = state("initial");
    machine->startWithProvider(provider.get(), initial.get());
    auto descriptor = NSString::create("descriptor");
    auto element = NSString::create("element");
    // The machine takes the recording apart by these keys: the value under "descriptor" reaches
    // the state as its descriptor, the one under "event" as its element.
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("descriptor"), descriptor }, { NSString::create("event"), element } });
    // Nothing here subscribes the machine; starting it is enough for recordings from the default
    // centre to reach its state.
    NSNotificationCenter::defaultCenter()->postNotificationName(BVDescriptorGeneratedNotificationName, nullptr, userInfo.get());
    EXPECT_EQ(machine->state().get(), initial.get()) << "the base drops it and stays";
    initial->takesRecordings = true;
    NSNotificationCenter::defaultCenter()->postNotificationName(BVDescriptorGeneratedNotificationName, nullptr, userInfo.get());
    // The same notification was posted twice, yet one recording arrives. The first was dropped by
    // the base class and not kept for a state that takes recordings later.
    ASSERT_EQ(initial->recordings.size(), 1u);
    EXPECT_EQ(initial->recordings[0].first.get(), descriptor.get());
    EXPECT_EQ(initial->recordings[0].second.get(), element.get());
}

}
