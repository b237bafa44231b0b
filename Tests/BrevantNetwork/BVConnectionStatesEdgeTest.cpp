/*
 * Runs connection states against a transport that records instead of sending, and checks the
 * messages, the posted notifications and the state that follows. One test works through a started
 * state machine: a recording is posted to the notification center, the idle state sends it on, and
 * the runners' answers come back in through receive(). The other calls a handshake state's methods
 * directly, with no machine, and compares what it posts and returns. Subscriptions live in the
 * shared Brevant object and not in the fixture, so each test has to leave that object empty.
 */
#include "BVCrashReport.h"
#include "BVElement.h"
#include "BVFHandshakeState1.h"
#include "BVFHandshakeState2.h"
#include "BVJSONCoder.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVTapDescriptor.h"
#include "BVTranslation.h"
#include "Brevant.h"

#include "ConnectionNotificationLog.h"
#include "RunLoopTestSupport.h"
#include "TestProvider.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSNotificationCenter.h"

#include <gtest/gtest.h>

using nlohmann::json;

// A transport of either kind that keeps what is sent through it and ends at once when stopped.
class StateEdgeTestProvider : public test_doubles::TestProvider {
    OBJC_CLASS(StateEdgeTestProvider, test_doubles::TestProvider)
public:
    std::vector<json> sent;

    StateEdgeTestProvider() { mode = BVRemoteAutomationProviderModeSocketsServer; }
    void stop(bool) override { BVRemoteAutomationProviderDelegate::sendDidStop(delegate().get(), this); }
    // The text is parsed on the way in, so a message that is not valid JSON throws here instead of
    // failing a later comparison.
    void sendMessage(const std::string& message) override { sent.push_back(json::parse(message)); }
};
OBJC_IMPLEMENT_CLASS(StateEdgeTestProvider)

namespace {

class BVConnectionStatesEdgeTest : public RunLoopTestBase {
protected:
    void TearDown() override
    {
        // The hub is shared by the whole process; runners left subscribed would still be there for
        // the next test.
        Brevant::sharedBrevant()->clearSubscribers();
        if (machine->isStarted())
            machine->stop(false);
        // Work that the stop left on the loop runs now, while the machine and the provider still
        // exist.
        loop()->runMode(NSDefaultRunLoopMode, 0.2);
        RunLoopTestBase::TearDown();
    }

    // What the states post while `body` runs.
    template<typename Body>
    std::vector<std::string> postedDuring(Body&& body)
    {
        // The log exists only around the body, so posts made while a test prepares its state are
        // not counted.
        test_doubles::ConnectionNotificationLog log;
        body();
        return log.posted;
    }

    void receive(json envelope)
    {
        // Hands the envelope to the machine as the provider's delegate call would, in serialized
        // form, so the machine's own parsing is exercised too.
        BVRemoteAutomationProviderDelegate::sendReceivedMessage(machine.get(), provider.get(), NSString::create(envelope.dump()).get());
    }

    // The scope refers to the clock and must follow it. Both come before the provider and the
    // machine, which are therefore created under virtual time and destroyed before it ends.
    ManualClock clock;
    Clock::Scope clockScope { clock };
    Ref<StateEdgeTestProvider> provider = make<StateEdgeTestProvider>();
    Ref<BVRemoteAutomationStateMachine> machine = make<BVRemoteAutomationStateMachine>();
};

// Two runners subscribed: one recording reaches each, in subscription order,
// as its own message; an error 120 answer then ends only its sender's subscription.
TEST_F(BVConnectionStatesEdgeTest, EachSubscriberGetsItsOwnNotificationOfOneRecording)
{
    machine->startWithProvider(provider.get(), make<BVRemoteAutomationElevatedState>().get());
    auto idle = make<BVRemoteAutomationIdleInAppState>(3, "key", "agent", true);
    machine->transitionToState(idle.get());
    Brevant* hub = Brevant::sharedBrevant();
    ASSERT_TRUE(hub->subscribe("runner-a"));
    ASSERT_TRUE(hub->subscribe("runner-b"));

    // The parameters carry no command. The "ios.tap" expected further down has to come from the
    // descriptor type itself.
    json params = { { "query", json::array({ { { "class", "UIButton" } } }) } };
    auto tap = BVJSONCoder::objectOfType(BVTapDescriptor::staticClass(), &params);
    auto element = make<BVElement>();
    element->setNavHash(NSString::create("abc").get());
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("descriptor"), tap }, { NSString::create("event"), element } });
    // The state is not called directly; it hears the recording as an observer. No loop turn
    // follows before the count is checked, so both messages must be sent within this call.
    NSNotificationCenter::defaultCenter()->postNotificationName(BVDescriptorGeneratedNotificationName, nullptr, userInfo.get());

    ASSERT_EQ(provider->sent.size(), 2u);
    const json& first = provider->sent[0];
    const json& second = provider->sent[1];
    EXPECT_EQ(first["toId"], "runner-a");
    EXPECT_EQ(second["toId"], "runner-b");
    // Separate ids let an answer be traced to one runner through responseToMessageId.
    EXPECT_NE(first["id"], second["id"]);
    EXPECT_EQ(first["data"], second["data"]);
    EXPECT_EQ(first["data"]["cmd"], "notify.descriptorRecorded");
    EXPECT_EQ(first["data"]["params"]["descriptor"]["cmd"], "ios.tap");
    EXPECT_EQ(first["data"]["params"]["navHash"], "abc");
    for (const json& sent : provider->sent) {
        EXPECT_FALSE(sent.contains("fromId"));
        EXPECT_FALSE(sent.contains("responseToMessageId"));
    }

    // This answers the second message, so runner-b goes. Translation stays on because runner-a is
    // still subscribed, and goes off only when the next answer removes the last runner.
    receive({ { "id", "r1" }, { "fromId", "runner-b" }, { "toId", "agent" }, { "responseToMessageId", second["id"] }, { "data", { { "error", { { "code", 120 } } } } } });
    EXPECT_EQ(hub->subscribers(), std::vector<std::string> { "runner-a" });
    EXPECT_TRUE(hub->translationService()->isTranslating());
    receive({ { "id", "r2" }, { "fromId", "runner-a" }, { "toId", "agent" }, { "responseToMessageId", first["id"] }, { "data", { { "error", { { "code", 120 } } } } } });
    EXPECT_TRUE(hub->subscribers().empty());
    EXPECT_FALSE(hub->translationService()->isTranslating());
    // Error answers change the subscriptions but do not move the machine out of its idle state.
    EXPECT_EQ(machine->state().get(), idle.get());
}

// A runner refused the handshake, then the transport fails: reported as the
// end of the connection with the refusal, not as a failure.
TEST_F(BVConnectionStatesEdgeTest, AFailedConnectionAfterARefusalReportsTheRefusal)
{
    for (int type : { int(BVRemoteAutomationProviderTypeSocketsServer), int(BVRemoteAutomationProviderTypeWebSocketsClient) }) {
        SCOPED_TRACE(type);
        provider->type = type;
        for (bool refused : { true, false }) {
            SCOPED_TRACE(refused ? "refused" : "not refused");
            // A state remembers its refusal, so each of the four combinations of type and refusal
            // gets a new one.
            auto state = make<BVFHandshakeState2>(2, BVSessionIdentity { "key" }, nullptr);
            if (refused) {
                json envelope = { { "id", "m1" }, { "fromId", "runner" }, { "toId", "agent" }, { "data", { { "error", { { "code", 151 } } } } } };
                // Returning the same state means the refusal alone causes no transition; it is
                // kept until the connection ends or fails.
                EXPECT_EQ(state->remoteAutomationProvider(BVProviderRef(provider), NSString::create(envelope.dump()).get()).get(), state.get());
            }
            Ref<NSObject> next;
            auto posted = postedDuring([&] { next = state->remoteAutomationProviderConnectionFailed(BVProviderRef(provider), BVConnectionFailureGeneric); });
            if (refused)
                EXPECT_EQ(posted, std::vector<std::string>({ kBVRemoteAutomationConnectionEndedNotification, std::string(kBVRemoteAutomationHandshakeFailedNotification) + " 2 " }));
            else
                EXPECT_EQ(posted, std::vector<std::string>({ kBVRemoteAutomationConnectionFailedNotification }));
            // A sockets server goes back to the first handshake state and can take another runner.
            // A WebSocket client gets no next state.
            auto* fresh = objc_cast<BVFHandshakeState1>(next.get());
            EXPECT_EQ(bool(fresh), type == BVRemoteAutomationProviderTypeSocketsServer);
            EXPECT_EQ(bool(next), type == BVRemoteAutomationProviderTypeSocketsServer);
            if (fresh) {
                EXPECT_EQ(fresh->identity().sharedKey, "");
                EXPECT_FALSE(fresh->isTimeoutArmed());
            }
            // The refusal is reported once.
            EXPECT_TRUE(postedDuring([&] { state->remoteAutomationProviderConnectionEnded(BVProviderRef(provider)); }).size() == 1u);
        }
    }
}

}
