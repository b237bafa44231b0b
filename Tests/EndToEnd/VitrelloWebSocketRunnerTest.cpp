// The app started after the companion app's stand-in left a launch command
// for a WebSocket runner: the agent dials the runner instead of listening.
#include "BeastTestServers.h"
#include "VitrelloProcess.h"
#include "WebSocketRunnerSide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

using nlohmann::json;

namespace {

using beasttest::TestHTTPSServer;
using beasttest::TestWebSocketServer;

json labelWithText(const std::string& text)
{
    return json::array({ { { "class", "UILabel" }, { "properties", { { "text", text } } } } });
}

class VitrelloWebSocketRunnerTest : public testing::TestWithParam<bool> { };

// Resumes the session the companion handed back: the handshake names the
// shared key and the agent id, and the runner's pending message is answered;
// commands and recordings follow, and "ctrl.close" suspends to "server" and
// is answered once the app, started again, has dialled the runner anew.
TEST_P(VitrelloWebSocketRunnerTest, DialsTheRunnerTheCompanionNamed)
{
    bool secure = GetParam();
    TestCertificateAuthority authority;
    ScopedTrustedCA trusted { authority };
    TestWebSocketServer::Options options;
    if (secure)
        options.tls = authority.issue("DNS:localhost");
    TestWebSocketServer server(options);
    bool recording = !secure && std::getenv("DISPLAY") && std::system("command -v xdotool >/dev/null 2>&1") == 0;
    std::vector<std::string> arguments;
    if (!recording)
        arguments.push_back("--headless");
    // Started by the companion's stand-in, which takes the hand-off at the end.
    VitrelloProcess app(
        VITRELLO_QA_TEST_HOST, arguments, [&](const std::string& home) {
            leaveLaunchCommand(home, { "--runner", server.url("localhost"), "--shared-key", "key-9", "--agent-id", "agent-7", "--tester-id", "tester", "--message-id", "m-close" });
        },
        VitrelloProcess::Session { VITRELLO_COMPANION });
    ASSERT_TRUE(app.started());
    WebSocketRunnerSide runner(server);
    ASSERT_TRUE(runner.waitForConnection(1)) << app.log();

    json info = runner.request("server", { { "handshake", "hs_get_client_info" } });
    EXPECT_EQ(info["identity"], json({ { "sharedKey", "key-9" }, { "resumeId", "agent-7" } })) << info.dump() << "\n" << app.log();
    runner.send("server", { { "handshake", "hs_accepted" }, { "id", "agent-7" } });
    json answered = runner.replyTo("m-close");
    EXPECT_EQ(answered["toId"], "tester") << answered.dump();
    EXPECT_EQ(WebSocketRunnerSide::code(answered["data"]), 100) << answered.dump() << "\n" << app.log();
    // It dialled instead of listening.
    BVTestRunnerClient tcp;
    EXPECT_FALSE(tcp.connect(app.port()));

    json exists = runner.request("tester", { { "cmd", "ios.elementExists" }, { "params", { { "query", labelWithText("UIButton") } } } });
    EXPECT_EQ(WebSocketRunnerSide::code(exists), 100) << exists.dump();
    EXPECT_EQ(exists["params"]["exists"], true) << exists.dump();

    if (recording) {
        ASSERT_EQ(WebSocketRunnerSide::code(runner.request("tester", { { "cmd", "ios.tap" }, { "params", { { "query", labelWithText("UIButton") }, { "tapType", 0 } } } })), 100);
        json label = json::array({ { { "class", "UILabel" }, { "properties", { { "tag", 100 } } } } });
        json shown;
        for (int attempt = 0; attempt < 150 && shown != "Tap a button"; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shown = runner.request("tester", { { "cmd", "ios.getValue" }, { "params", { { "query", label }, { "property", "text" } } } })["params"].value("value", json());
        }
        ASSERT_EQ(shown, "Tap a button") << app.log();
        ASSERT_EQ(WebSocketRunnerSide::code(runner.request("tester", { { "cmd", "ctrl.subscribe" }, { "params", json::object() } })), 100);
        // The "OK" button's centre, below 64 points of bars.
        ASSERT_TRUE(app.clickWindowAt(160, 156));
        json recorded = runner.take([](const json& message) { return message["data"].is_object() && message["data"].value("cmd", "") == "notify.descriptorRecorded"; });
        ASSERT_TRUE(recorded.is_object()) << "no recording\n" << app.log();
        EXPECT_EQ(recorded["toId"], "tester");
        EXPECT_TRUE(recorded["data"]["params"]["descriptor"]["cmd"].is_string()) << recorded.dump();
    }

    // No answer to the close itself: the suspend message goes to "server".
    std::string close = runner.send("tester", { { "cmd", "ctrl.close" }, { "params", json::object() } });
    json suspend = runner.take([](const json& message) { return message.value("toId", "") == "server"; });
    EXPECT_EQ(suspend["data"], json({ { "cmd", "suspend" } })) << suspend.dump() << "\n" << app.log();
    EXPECT_FALSE(suspend.contains("responseToMessageId"));
    // The runner side closes; the app hands over to the companion, which
    // starts it again: it dials the same runner and answers the close.
    EXPECT_TRUE(runner.replyTo(close, 0).is_null());
    server.close();
    ASSERT_TRUE(runner.waitForConnection(2)) << app.log();
    json resumed = runner.request("server", { { "handshake", "hs_get_client_info" } });
    EXPECT_EQ(resumed["identity"], json({ { "sharedKey", "key-9" }, { "resumeId", "agent-7" } })) << resumed.dump();
    runner.send("server", { { "handshake", "hs_accepted" }, { "id", "agent-7" } });
    json closed = runner.replyTo(close);
    EXPECT_EQ(closed["toId"], "tester") << closed.dump();
    EXPECT_EQ(WebSocketRunnerSide::code(closed["data"]), 100) << closed.dump() << "\n" << app.log();
}

INSTANTIATE_TEST_SUITE_P(PlainAndTLS, VitrelloWebSocketRunnerTest, testing::Values(false, true), [](const auto& info) { return info.param ? "wss" : "ws"; });

// A cloud-mode command whose lookup goes wrong: a lookup reply naming no
// runner fails at once; a runner that hangs up before its handshake is looked
// up and dialled again three times. Then the app listens on its port, usable.
TEST(VitrelloWebSocketRunner, FailedCloudLookupLeavesTheAppListening)
{
    TestCertificateAuthority authority;
    ScopedTrustedCA trusted { authority };
    TestWebSocketServer::Options options;
    options.dropBeforeHandshake = true;
    TestWebSocketServer hangsUp(options);
    struct Case {
        const char* name;
        std::string reply;
        size_t lookups;
        size_t dials;
    };
    const Case cases[] = {
        { "no runner named", R"({"status":"busy"})", 1, 0 },
        { "runner hangs up", R"({"wsUrl":")" + hangsUp.url() + R"("})", 4, 4 },
    };
    size_t dialled = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHTTPSServer lookup(authority.issue("DNS:localhost"), [&](const std::string&) { return TestHTTPSServer::Reply { 200, c.reply }; });
        VitrelloProcess app(VITRELLO_QA_TEST_HOST, { "--headless" },
            [&](const std::string& home) { leaveLaunchCommand(home, { "--runner", lookup.url("/lookup"), "--shared-key", "key-9", "--cloud" }); });
        BVTestRunnerClient runner;
        ASSERT_TRUE(app.connect(runner, 60)) << app.log();
        EXPECT_EQ(lookup.targets().size(), c.lookups) << app.log();
        dialled += c.dials;
        EXPECT_EQ(hangsUp.attempts(), dialled);
        ASSERT_TRUE(runner.handshake()) << app.log();
        auto reply = runner.command("ios.elementExists", { { "query", labelWithText("UIButton") } }, 30);
        EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 100) << (reply ? reply->dump() : "no reply") << "\n" << app.log();
    }
}

}
