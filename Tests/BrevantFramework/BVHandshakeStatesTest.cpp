#include "BVCrashReport.h"
#include "BVFHandshakeState1.h"
#include "BVFHandshakeState2.h"
#include "BVRemoteAutomationCommandState.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"

#include "ConnectionNotificationLog.h"
#include "RunLoopTestSupport.h"
#include "TestProvider.h"
#include "TemporaryFolder.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>

#include <limits>

using nlohmann::json;

// A transport of either kind that keeps what is sent through it.
class HandshakeTestProvider : public test_doubles::TestProvider {
    OBJC_CLASS(HandshakeTestProvider, test_doubles::TestProvider)
public:
    // Messages in sending order, kept as parsed JSON so that checks compare values and not text
    // layout.
    std::vector<json> sent;
    int stops { 0 };

    // The argument is dropped: a test can see that the transport was stopped, not with which flag.
    void stop(bool) override { ++stops; }
    // json::parse throws on malformed text, so a state that sends anything but JSON fails the test
    // instead of being recorded.
    void sendMessage(const std::string& message) override { sent.push_back(json::parse(message)); }
};
OBJC_IMPLEMENT_CLASS(HandshakeTestProvider)

// A transport of neither shipped kind: the states learn what they need from
// the provider protocol, never from its class or type.
class RelayTestProvider : public NSObject, public BVRemoteAutomationProvider {
    OBJC_CLASS(RelayTestProvider, NSObject)
public:
    bool keepsListening { true };
    // Stops, sends, drops and drains share one list, so comparing it with an expected list checks
    // their order too and exposes a call that was not expected.
    std::vector<std::string> calls;

    Ref<NSObject> connectionInfo() override { return nullptr; }
    int providerType() override { return 0; }
    void start() override { }
    // Both overloads write the same word, so a stop shows up in the list whichever one a state
    // picks.
    void stop(bool) override { calls.push_back("stop"); }
    void stop(bool, bool) override { calls.push_back("stop"); }
    // Keeps the payload and leaves out the envelope, whose ids are of no interest here. Objects of
    // nlohmann::json sort their keys, so equal payloads give equal text whatever order they were
    // built in.
    void sendMessage(const std::string& message) override { calls.push_back("send " + json::parse(message)["data"].dump()); }
    bool keepsListeningAfterConnectionLoss() override { return keepsListening; }
    void dropConnection(bool isFailure) override { calls.push_back(isFailure ? "drop failed" : "drop"); }
    // Reports at once that everything has left, without touching the clock. The limit is cut to
    // whole seconds, 2.5 becoming "drain 2", and the expected text has to be built with the same
    // cast.
    bool waitUntilDrained(double seconds) override
    {
        calls.push_back("drain " + std::to_string(int(seconds)));
        return true;
    }
    Ref<NSObject> delegate() override { return nullptr; }
    void setDelegate(NSObject*) override { }
    int providerMode() override { return BVRemoteAutomationProviderModeWiFi; }

    static void describe(objc::ClassBuilder<RelayTestProvider>& b) { b.adopts<BVRemoteAutomationProvider>(); }
};
OBJC_IMPLEMENT_CLASS(RelayTestProvider)

namespace {

// A companion app that opens and an app that only counts its ends, for as
// long as it lives; the launch command goes to a pasteboard of its own.
struct HandshakeStatesCompanion {
    // The opener and the terminator capture this object, so it has to stay in place until the
    // destructor has taken them out again.
    HandshakeStatesCompanion()
    {
        UIPasteboard::setGeneralPasteboard(make<UIPasteboard>(folder.file("general.plist")));
        UIApplication::sharedApplication()->setURLOpener([this](const std::string& url) {
            // Returning true reports the URL as opened; no other app is involved.
            opened.push_back(url);
            return true;
        });
        // Counting instead of exiting keeps the test process alive through a hand-off.
        UIApplication::setTerminator([this] { ++terminations; });
    }
    // The hooks go first, while the members they write to still exist, and the earlier pasteboard
    // is back before the folder behind the temporary one is destroyed.
    ~HandshakeStatesCompanion()
    {
        UIApplication::setTerminator(nullptr);
        UIApplication::sharedApplication()->setURLOpener(nullptr);
        UIPasteboard::setGeneralPasteboard(previousPasteboard);
    }

    TemporaryFolder folder;
    // Member initialisers run before the constructor's body, so this still gets the pasteboard
    // that was in force before the replacement.
    Ref<UIPasteboard> previousPasteboard = UIPasteboard::generalPasteboard();
    std::vector<std::string> opened;
    int terminations { 0 };
};

class BVHandshakeStatesTest : public RunLoopTestBase {
protected:
    // Wraps the payload in an envelope from "runner" to "agent" and returns the state that
    // follows. The ids run "m1", "m2" and so on, so right after a call "m" plus the counter is the
    // id of the message just delivered, which an answer must name.
    Ref<NSObject> receive(BVRemoteAutomationElevatedState* state, json data)
    {
        json envelope = { { "id", "m" + std::to_string(++counter) }, { "fromId", "runner" }, { "toId", "agent" }, { "data", std::move(data) } };
        return state->remoteAutomationProvider(BVProviderRef(provider), NSString::create(envelope.dump()).get());
    }
    // Moves the clock in steps of 0.1 and runs the loop after each one, so that timers fire near
    // their due time and not after one big jump. The last step may go past the target: pass(0.25)
    // takes three steps and moves the clock by 0.3.
    void pass(double seconds)
    {
        for (double moved = 0; moved < seconds; moved += 0.1) {
            clock.advance(0.1);
            loop()->runMode(NSDefaultRunLoopMode, 0);
        }
    }
    // A state that has already answered the client info request and now waits for the runner's
    // acceptance or its error.
    Ref<BVFHandshakeState2> second(long version = 2)
    {
        return make<BVFHandshakeState2>(version, BVSessionIdentity { "key" }, nullptr);
    }

    ManualClock clock;
    // Declared after the clock it refers to, so it is destroyed before that clock.
    Clock::Scope clockScope { clock };
    Ref<HandshakeTestProvider> provider = make<HandshakeTestProvider>();
    int counter { 0 };
};

TEST_F(BVHandshakeStatesTest, AcceptanceReadsTheAgentIdAndTheConfiguration)
{
    struct Case {
        json accepted;
        std::optional<std::string> agentId;
        bool suspendOnCrash;
    };
    // Of the configurations tried, just an explicit false turns suspending off; a missing "config"
    // and one without the key both leave it on.
    const Case cases[] = {
        { { { "handshake", "hs_accepted" }, { "id", "a1" } }, "a1", true },
        { { { "handshake", "hs_accepted" }, { "id", "a1" }, { "config", json::object() } }, "a1", true },
        { { { "handshake", "hs_accepted" }, { "id", "a1" }, { "config", { { "suspendOnCrash", false } } } }, "a1", false },
        { { { "handshake", "hs_accepted" }, { "id", "a1" }, { "config", { { "suspendOnCrash", true } } } }, "a1", true },
        // An id that is missing or not text counts as absent.
        { { { "handshake", "hs_accepted" } }, std::nullopt, true },
        { { { "handshake", "hs_accepted" }, { "id", 42 } }, std::nullopt, true },
        { { { "handshake", "hs_accepted" }, { "id", nullptr } }, std::nullopt, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accepted.dump());
        // Version 3 differs from the helper's default of 2, so the check further down shows that
        // the idle state takes its version from this state.
        auto state = second(3);
        Ref<NSObject> next = receive(state.get(), c.accepted);
        auto* idle = objc_cast<BVRemoteAutomationIdleInAppState>(next.get());
        ASSERT_TRUE(idle);
        EXPECT_EQ(idle->agentId(), c.agentId);
        EXPECT_EQ(idle->suspendOnCrash(), c.suspendOnCrash);
        EXPECT_EQ(idle->protocolVersion(), 3);
        EXPECT_EQ(idle->sharedKey(), "key");
        // A fresh connection has no pending message to answer.
        EXPECT_TRUE(provider->sent.empty());
    }
}

TEST_F(BVHandshakeStatesTest, ARunnerRefusalIsReportedWhenTheConnectionEnds)
{
    struct Case {
        json error;
        unsigned failure;
        std::string description;
    };
    // A known code maps to its own failure even without a description. An unknown one, such as 9,
    // becomes the general failure but keeps its text, and an error that is not an object still
    // counts as a refusal.
    const Case cases[] = {
        { { { "code", 180 }, { "description", "a" } }, BVHandshakeFailureCode180, "a" },
        { { { "code", 151 }, { "description", "x" } }, BVHandshakeFailureCode151, "x" },
        { { { "code", 152 } }, BVHandshakeFailureCode152, "" },
        { { { "code", 9 }, { "description", "other" } }, BVHandshakeFailureOther, "other" },
        { "not an object", BVHandshakeFailureOther, "" },
    };
    for (int type : { int(BVRemoteAutomationProviderTypeSocketsServer), int(BVRemoteAutomationProviderTypeWebSocketsClient) }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.error.dump() + " type " + std::to_string(type));
            provider->type = type;
            // A new log for each case, so that notifications of the previous one cannot satisfy or
            // spoil the comparison.
            test_doubles::ConnectionNotificationLog log;
            auto state = second();
            // The error is stored and the state stays as it is; nothing is posted until the
            // connection ends.
            EXPECT_EQ(receive(state.get(), { { "error", c.error } }).get(), state.get());
            EXPECT_TRUE(log.posted.empty());
            Ref<NSObject> next = state->remoteAutomationProviderConnectionEnded(BVProviderRef(provider));
            // The end of the connection is announced before the failure, and the failure entry
            // carries the mapped number and the runner's description after its name.
            EXPECT_EQ(log.posted, std::vector<std::string>({ kBVRemoteAutomationConnectionEndedNotification,
                                  std::string(kBVRemoteAutomationHandshakeFailedNotification) + " " + std::to_string(c.failure) + " " + c.description }));
            // Over TCP the next runner starts afresh; over WebSocket the machine ends.
            auto fresh = objc_cast<BVFHandshakeState1>(next.get());
            EXPECT_EQ(bool(fresh), type == BVRemoteAutomationProviderTypeSocketsServer);
            if (fresh) {
                EXPECT_EQ(fresh->identity().sharedKey, "");
            }
        }
    }
}

// Numbers from the runner go through one checked conversion: a value beyond
// any integer is "some other version" and "some other code".
TEST_F(BVHandshakeStatesTest, ExtremeNumbersPickTheOtherVersionAndTheOtherFailure)
{
    struct Case {
        json number;
        long version;
        unsigned failure;
    };
    // The JSON library stores floating-point, signed and unsigned numbers apart, hence the mixed
    // literals. 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, and
    // is tried both as a double and as an unsigned value. Whole doubles count as their integer, so
    // 2.0 selects version 2 and 151.0 its own failure, while the text "2" is no number and selects
    // 3.
    const Case cases[] = {
        { json(1e300), 3, BVHandshakeFailureOther },
        { json(-1e300), 3, BVHandshakeFailureOther },
        { json(9223372036854775808.0), 3, BVHandshakeFailureOther },
        { json(9223372036854775808ULL), 3, BVHandshakeFailureOther },
        { json(-0.0), 3, BVHandshakeFailureOther },
        { json(1e-300), 3, BVHandshakeFailureOther },
        { json(std::numeric_limits<double>::quiet_NaN()), 3, BVHandshakeFailureOther },
        { json(2.0), 2, BVHandshakeFailureOther },
        { json(3.9), 3, BVHandshakeFailureOther },
        { json(151.0), 3, BVHandshakeFailureCode151 },
        { json(152u), 3, BVHandshakeFailureCode152 },
        { json("2"), 3, BVHandshakeFailureOther },
    };
    for (const Case& c : cases) {
        // NaN is written as null by dump(), so that case appears as null in a failure trace; the
        // value under test is still the double.
        SCOPED_TRACE(c.number.dump());
        EXPECT_EQ(BVRemoteAutomationHandshakeState1::protocolVersionForRequest({ { "handshake", "hs_get_client_info" }, { "serverVersion", c.number } }), c.version);
        auto state = second();
        receive(state.get(), { { "error", { { "code", c.number } } } });
        // The notification is prepared when the error arrives, so it can be read from the state
        // without ending the connection.
        ASSERT_TRUE(state->handshakeFailedNotification());
        auto* failure = objc_cast<NSNumber>(state->handshakeFailedNotification()->userInfo()->objectForKey("error"));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->integerValue(), long(c.failure));
    }
}

// A later runner on a connection already past the handshake asks who the
// agent is: it gets the client info the first state would give, and its
// acceptance replaces the agent id, the crash flag and the version.
TEST_F(BVHandshakeStatesTest, TheIdleStateAnswersALaterRunnersHandshake)
{
    // Starts at version 2 so that the later request for version 3 makes a visible difference.
    auto idle = make<BVRemoteAutomationIdleInAppState>(2, "key", std::string("first-agent"), true);
    // An acceptance without a client info before it changes nothing.
    EXPECT_EQ(receive(idle.get(), { { "handshake", "hs_accepted" }, { "id", "stray" } }).get(), idle.get());
    EXPECT_EQ(idle->agentId(), "first-agent");
    EXPECT_TRUE(provider->sent.empty());

    EXPECT_EQ(receive(idle.get(), { { "handshake", "hs_get_client_info" }, { "serverVersion", 3 } }).get(), idle.get());
    ASSERT_EQ(provider->sent.size(), 1u);
    // A reference into the vector, which another send could move; the checks that use it therefore
    // come before the next message is delivered.
    const json& info = provider->sent[0];
    EXPECT_EQ(info["responseToMessageId"], "m" + std::to_string(counter));
    EXPECT_EQ(info["toId"], "runner");
    // Built with the same shared key as the idle state, since the key is part of the client info
    // being compared.
    auto fresh = make<BVFHandshakeState1>(BVSessionIdentity { "key" });
    EXPECT_EQ(info["data"], fresh->populateClientInfoResponseWithProtocolVersion(3));
    EXPECT_EQ(info["data"]["identity"], json({ { "sharedKey", "key" } }));
    // Not yet accepted: the version in force stays.
    EXPECT_EQ(idle->protocolVersion(), 2);

    // Takes effect, unlike the stray acceptance above, because a client info request came first;
    // the version 3 named in that request comes into force now.
    EXPECT_EQ(receive(idle.get(), { { "handshake", "hs_accepted" }, { "id", "second-agent" }, { "config", { { "suspendOnCrash", false } } } }).get(), idle.get());
    EXPECT_EQ(idle->agentId(), "second-agent");
    EXPECT_FALSE(idle->suspendOnCrash());
    EXPECT_EQ(idle->protocolVersion(), 3);
    EXPECT_EQ(idle->sharedKey(), "key");
    EXPECT_EQ(provider->sent.size(), 1u) << "the acceptance is not answered";

    // Other handshake steps are logged and unanswered; commands still run.
    ScopedLogCapture logs;
    EXPECT_EQ(receive(idle.get(), { { "handshake", "hs_bogus" } }).get(), idle.get());
    EXPECT_TRUE(logs.contains("Unexpected handshake message."));
    EXPECT_EQ(provider->sent.size(), 1u);
    EXPECT_TRUE(objc_cast<BVRemoteAutomationCommandState>(receive(idle.get(), { { "cmd", "ios.tap" }, { "params", json::object() } }).get()));
}

TEST_F(BVHandshakeStatesTest, TheTimeOutIsArmedOnConnectAndCancelledByTheClientInfoRequest)
{
    auto state = make<BVFHandshakeState1>();
    // Creating the state starts no timer; the established connection does.
    EXPECT_FALSE(state->isTimeoutArmed());
    state->remoteAutomationProviderEstablishedConnection(BVProviderRef(provider));
    EXPECT_TRUE(state->isTimeoutArmed());
    auto next = receive(state.get(), { { "handshake", "hs_get_client_info" } });
    EXPECT_TRUE(objc_cast<BVFHandshakeState2>(next.get()));
    EXPECT_FALSE(state->isTimeoutArmed());
    // Goes a full second past the limit, so a timer that was still armed would have stopped the
    // transport by now.
    pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout + 1);
    EXPECT_EQ(provider->stops, 0);
}

// Over WebSocket a silent runner stops the transport with failure; the
// resume data of a WebSocket connection stay without "isResuming".
TEST_F(BVHandshakeStatesTest, OverWebSocketTheTimeOutStopsTheTransportAndResumeDataStay)
{
    provider->type = BVRemoteAutomationProviderTypeWebSocketsClient;
    auto silent = make<BVFHandshakeState1>();
    silent->remoteAutomationProviderEstablishedConnection(BVProviderRef(provider));
    pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout + 0.1);
    EXPECT_EQ(provider->stops, 1);

    // "m-1" is the message still waiting for an answer and "runner" the one to send it to; both
    // come back in the checks after the acceptance.
    auto resumed = make<BVFHandshakeState1>(BVSessionIdentity { "key", "agent-1", "m-1", "runner", false });
    Ref<NSObject> answer = receive(resumed.get(), { { "handshake", "hs_get_client_info" } });
    // A plain pointer into the object that answer owns, so answer has to live as long as next is
    // used.
    auto* next = objc_cast<BVFHandshakeState2>(answer.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->identity().resumeId, "agent-1");
    EXPECT_EQ(provider->sent.back()["data"]["identity"], json({ { "sharedKey", "key" }, { "resumeId", "agent-1" } }));
    receive(next, { { "handshake", "hs_accepted" }, { "id", "agent-1" } });
    // The first message is the client info; the second, sent on acceptance, answers the pending
    // message and not the acceptance itself.
    ASSERT_EQ(provider->sent.size(), 2u);
    EXPECT_EQ(provider->sent.back()["responseToMessageId"], "m-1");
    EXPECT_EQ(provider->sent.back()["toId"], "runner");
    EXPECT_EQ(provider->sent.back()["data"]["result"]["code"], 100);
}

TEST_F(BVHandshakeStatesTest, AnotherTransportIsDrivenThroughTheProviderProtocol)
{
    // Built with dump() like the relay's own entries, so the two texts can be compared directly.
    const std::string suspend = "send " + BVRemoteAutomationMessage::suspendCommandPayload().dump();
    HandshakeStatesCompanion companion;
    for (bool keepsListening : { true, false }) {
        SCOPED_TRACE(keepsListening ? "keeps listening" : "ends with its connection");
        auto relay = make<RelayTestProvider>();
        relay->keepsListening = keepsListening;

        auto silent = make<BVFHandshakeState1>();
        silent->remoteAutomationProviderEstablishedConnection(BVProviderRef(relay));
        pass(BVRemoteAutomationHandshakeState1::kHandshakeTimeout + 0.1);
        // The time-out ends just the connection, marked as failed, and does not stop the
        // transport, whether or not it keeps listening.
        EXPECT_EQ(relay->calls, std::vector<std::string>({ "drop failed" }));
        // A transport that keeps listening gets a state for the next runner; for the other one the
        // result is null and the machine ends. The same holds below for a failed connection and
        // for an end during the second state.
        EXPECT_EQ(bool(silent->remoteAutomationProviderConnectionEnded(BVProviderRef(relay))), keepsListening);
        EXPECT_EQ(bool(silent->remoteAutomationProviderConnectionFailed(BVProviderRef(relay), BVConnectionFailureGeneric)), keepsListening);
        EXPECT_EQ(bool(objc_cast<BVFHandshakeState1>(second()->remoteAutomationProviderConnectionEnded(BVProviderRef(relay)).get())), keepsListening);

        // A listening transport forgets resume data unless the runner resumes.
        auto resumed = make<BVFHandshakeState1>(BVSessionIdentity { "key", "agent-1", "m-1", "runner", false });
        relay->calls.clear();
        // The envelope is written out here because the fixture's receive() is tied to its own
        // provider, not to the relay.
        Ref<NSObject> answer = resumed->remoteAutomationProvider(BVProviderRef(relay),
            NSString::create(json({ { "id", "m" }, { "fromId", "runner" }, { "toId", "agent" }, { "data", { { "handshake", "hs_get_client_info" } } } }).dump()).get());
        auto* next = objc_cast<BVFHandshakeState2>(answer.get());
        ASSERT_TRUE(next);
        EXPECT_EQ(next->identity().messageId.has_value(), !keepsListening);

        // A close command: the suspend goes out where the runner stays to
        // hear it, a listening transport drops only the runner's connection,
        // and the hand-off after the connection's end waits for the last
        // bytes to leave before the app ends.
        for (long version : { 2L, 3L }) {
            // Relay and companion are shared by both versions, so their records are emptied before
            // each round.
            relay->calls.clear();
            companion.opened.clear();
            companion.terminations = 0;
            auto idle = make<BVRemoteAutomationIdleInAppState>(version, "key", "agent-1", true);
            idle->remoteAutomationProvider(BVProviderRef(relay),
                NSString::create(json({ { "id", "close" }, { "fromId", "runner" }, { "toId", "agent" }, { "data", { { "cmd", "ctrl.close" } } } }).dump()).get());
            // While listening, version 2 expects just the drop and version 3 the suspend followed
            // by the drop. Without listening, both versions expect the suspend alone.
            std::vector<std::string> expected;
            if (!keepsListening || version >= 3)
                expected.push_back(suspend);
            if (keepsListening)
                expected.push_back("drop");
            EXPECT_EQ(relay->calls, expected) << "version " << version;
            // The close command leaves a launch command that remembers the id of its message, but
            // the app is not ended yet.
            ASSERT_TRUE(idle->launchCommand());
            EXPECT_EQ(idle->launchCommand()->testersMessageId(), "close");
            EXPECT_EQ(companion.terminations, 0);

            idle->remoteAutomationProviderConnectionEnded(BVProviderRef(relay));
            // Extends the list instead of starting a new one, which also shows that ending the
            // connection repeats neither the suspend nor the drop.
            expected.push_back("drain " + std::to_string(int(BVPendingHandOff::kDrainTimeout)));
            EXPECT_EQ(relay->calls, expected) << "version " << version;
            EXPECT_EQ(companion.opened, std::vector<std::string>({ std::string(BVCompanionURLScheme) + "://" }));
            EXPECT_EQ(companion.terminations, 1);
            // The launch command is gone once the companion has been opened and the app ended.
            EXPECT_FALSE(idle->launchCommand());
        }
    }
}

}
