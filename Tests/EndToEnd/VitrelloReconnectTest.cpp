// Runners one after another against the host app: each new runner is served
// however soon it comes, with or without a handshake of its own, and never
// gets an answer meant for the runner before it.
#include "TestTime.h"
#include "VitrelloProcess.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

const json kMenuLabel = json::array({ { { "class", "UILabel" }, { "properties", { { "text", "UIButton" } } } } });
const json kWindow = json::array({ { { "class", "UIWindow" } } });

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class VitrelloReconnectTest : public ::testing::Test {
protected:
    // Waits (bounded) until the app's log holds `part`.
    bool logShows(const std::string& part, double seconds = 15)
    {
        auto deadline = bv_test::Deadline(seconds).end();
        while (app.log().find(part) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    VitrelloProcess app { VITRELLO_QA_TEST_HOST, { "--headless" } };
};

// The README's sequence, run as a new runner each time: every message it
// waits for is the answer to what it just sent.
TEST_F(VitrelloReconnectTest, TheReadmeSequenceRunsTwiceInARow)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        BVTestRunnerClient runner;
        ASSERT_TRUE(app.connect(runner)) << app.log();
        auto nextAnswers = [&](const std::string& id) {
            auto message = runner.receive(30);
            EXPECT_TRUE(message) << app.log();
            EXPECT_EQ(message ? (*message)["responseToMessageId"] : json(), id);
            return message ? (*message)["data"] : json();
        };
        json info = nextAnswers(runner.send({ { "handshake", "hs_get_client_info" } }));
        EXPECT_EQ(info["platformInfo"]["systemVersion"], "9.3");
        EXPECT_EQ(info["identity"], json({ { "sharedKey", "" } }));
        runner.send({ { "handshake", "hs_accepted" }, { "id", "agent" } });
        json elements = nextAnswers(runner.send({ { "cmd", "ctrl.getElements" }, { "params", json::object() } }));
        EXPECT_EQ(elements["result"], json({ { "code", 100 }, { "reason", "success" } }));
        json tapped = nextAnswers(runner.send({ { "cmd", "ios.tap" }, { "params", { { "query", kMenuLabel }, { "tapType", 0 } } } }));
        EXPECT_TRUE(tapped.contains("result")) << tapped.dump();
        if (run == 0) {
            EXPECT_EQ(tapped["result"]["code"], 100) << tapped.dump();
        }
        runner.close();
    }
}

// Connect, close, connect again and shake hands, with no pause: the second
// connection of every cycle is served, none is refused.
TEST_F(VitrelloReconnectTest, QuickReconnectsAreAllServed)
{
    constexpr int kCycles = 20;
    {
        BVTestRunnerClient warmUp("warm-up");
        ASSERT_TRUE(app.connect(warmUp)) << app.log();
    }
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        BVTestRunnerClient probe("probe-" + std::to_string(cycle));
        ASSERT_TRUE(probe.connect(app.port()));
        probe.close();
        BVTestRunnerClient runner("runner-" + std::to_string(cycle));
        ASSERT_TRUE(runner.connect(app.port()));
        auto info = runner.handshake();
        ASSERT_TRUE(info) << app.log();
        EXPECT_EQ((*info)["version"], "2");
        auto exists = runner.command("ios.elementExists", { { "query", kWindow } }, 20);
        ASSERT_EQ(BVTestRunnerClient::resultCode(exists), 100) << (exists ? exists->dump() : "no answer") << "\n" << app.log();
    }
    std::string log = app.log();
    EXPECT_EQ(occurrences(log, "Connection attempt rejected."), 0u) << log;
    EXPECT_EQ(occurrences(log, "Refused the runner at "), 0u);
    EXPECT_EQ(occurrences(log, "Serving the runner at 127.0.0.1:"), size_t(1 + 2 * kCycles));
}

// A runner leaves while its command waits for an element that never comes.
// The next runner shakes hands at once, waits its turn for commands, and
// receives only answers to its own messages; the left runner's answer goes
// nowhere.
TEST_F(VitrelloReconnectTest, AnAnswerNeverReachesTheNextRunner)
{
    BVTestRunnerClient leaving("leaving");
    ASSERT_TRUE(app.connect(leaving)) << app.log();
    ASSERT_TRUE(leaving.handshake()) << app.log();
    const json missing = json::array({ { { "class", "UILabel" }, { "properties", { { "text", "never shown" } } } } });
    std::string waiting = leaving.send({ { "cmd", "ios.tap" }, { "params", { { "query", missing }, { "tapType", 0 }, { "queryTimeout", 3000 } } } });
    ASSERT_TRUE(logShows(waiting)) << app.log();
    leaving.close();

    BVTestRunnerClient next("next");
    ASSERT_TRUE(next.connect(app.port()));
    auto info = next.handshake();
    ASSERT_TRUE(info) << app.log();
    EXPECT_TRUE(info->contains("platformInfo")) << info->dump();
    std::optional<json> exists;
    for (int attempt = 0; attempt < 200; ++attempt) {
        exists = next.command("ios.elementExists", { { "query", kWindow } }, 20);
        ASSERT_TRUE(exists) << app.log();
        if (BVTestRunnerClient::reason(exists) != "Cannot handle commands while executing automation step.")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(BVTestRunnerClient::resultCode(exists), 100) << exists->dump();
    EXPECT_TRUE(logShows("Error: the connection this message was meant for has ended; dropped.")) << app.log();
    // Nothing else came or is on its way: not the left runner's answer.
    auto stray = next.receive(0.5);
    EXPECT_FALSE(stray) << stray->dump();
    auto again = next.command("ios.elementExists", { { "query", kWindow } }, 20);
    EXPECT_EQ(BVTestRunnerClient::resultCode(again), 100);
}

// After one runner shook hands and left, the next one may send commands
// straight away; a third that comes while it is connected is refused, and
// the log names each once.
TEST_F(VitrelloReconnectTest, ARunnerWithoutAHandshakeIsServedAndAThirdIsRefused)
{
    {
        BVTestRunnerClient first("first");
        ASSERT_TRUE(app.connect(first)) << app.log();
        ASSERT_TRUE(first.handshake()) << app.log();
        ASSERT_EQ(BVTestRunnerClient::resultCode(first.command("ios.elementExists", { { "query", kWindow } }, 20)), 100);
    }
    BVTestRunnerClient second("second");
    ASSERT_TRUE(second.connect(app.port()));
    auto exists = second.command("ios.elementExists", { { "query", kWindow } }, 20);
    EXPECT_EQ(BVTestRunnerClient::resultCode(exists), 100) << (exists ? exists->dump() : "no answer") << "\n" << app.log();

    BVTestRunnerClient third("third");
    ASSERT_TRUE(third.connect(app.port()));
    EXPECT_TRUE(third.waitClosed(10)) << "a live runner keeps its place";
    ASSERT_TRUE(logShows("Refused the runner at 127.0.0.1:")) << app.log();
    EXPECT_EQ(BVTestRunnerClient::resultCode(second.command("ios.elementExists", { { "query", kWindow } }, 20)), 100);
    std::string log = app.log();
    EXPECT_EQ(occurrences(log, "Serving the runner at 127.0.0.1:"), 2u) << log;
    EXPECT_EQ(occurrences(log, "Refused the runner at 127.0.0.1:"), 1u) << log;
    EXPECT_EQ(occurrences(log, "Connection attempt rejected. A client is already connected."), 1u) << log;
}

}
