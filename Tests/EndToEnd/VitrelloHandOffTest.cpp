// A session ends the way runners end it and comes back: the app, started as
// scripts/run starts it, hands the runner over to the companion's stand-in,
// which starts the app again; the runner reconnects, resumes, and gets the
// answer to the message that caused the hand-off.
#include "UIPasteboard.h"
#include "VitrelloProcess.h"
#include "WebSocketRunnerSide.h"

#include <gtest/gtest.h>

using nlohmann::json;

// Named, since the end-to-end sources are compiled as one.
namespace handoff {

constexpr const char* kLaunchCommandType = "com.quorbel.bvtest";
const json kMenuLabel = json::array({ { { "class", "UILabel" }, { "properties", { { "text", "UIButton" } } } } });

VitrelloProcess::Session session(bool screenshot = false)
{
    return { VITRELLO_COMPANION, screenshot };
}

// The app that handed over has ended and exactly one other runs in its place.
pid_t waitForRelaunch(VitrelloProcess& app, pid_t first)
{
    pid_t next = 0;
    VitrelloProcess::waitUntil(60, [&] {
        auto running = app.processesOf();
        next = running.size() == 1 && running.front() != first ? running.front() : 0;
        return next != 0 || app.exited();
    });
    return next;
}

// Reconnects, retrying while nothing listens yet or the app on its way out
// drops the connection, and resumes the session.
std::optional<json> resume(BVTestRunnerClient& runner, VitrelloProcess& app, json serverVersion)
{
    std::optional<json> info;
    VitrelloProcess::waitUntil(60, [&] {
        if (!runner.connect(app.port()))
            return app.exited();
        info = runner.clientInfo(serverVersion, true);
        if (!info)
            runner.close();
        return info.has_value();
    });
    if (info)
        runner.accept("agent");
    return info;
}

bool pasteboardHoldsLaunchCommand(const VitrelloProcess& app)
{
    auto pasteboard = make<UIPasteboard>(app.home() + "/Library/Pasteboards/general.plist");
    return pasteboard->dataForPasteboardType(kLaunchCommandType) != nullptr;
}

// Once the session is stopped nothing of it runs on.
void expectSessionEnds(VitrelloProcess& app)
{
    auto status = app.terminate();
    EXPECT_TRUE(status && WIFEXITED(*status)) << app.log();
    EXPECT_TRUE(app.processesOf().empty());
    EXPECT_TRUE(app.processesOf(VITRELLO_COMPANION).empty());
}

struct TcpCase {
    const char* name;
    std::string cmd;
    long version;
    bool screenshot;
};

class VitrelloHandOffOverTcp : public testing::TestWithParam<TcpCase> { };

// The close command is answered by the relaunched app, once, after the
// runner resumed; with the screenshot asked for, about a second later.
TEST_P(VitrelloHandOffOverTcp, TheRelaunchedAppAnswersTheCloseCommand)
{
    const TcpCase& c = GetParam();
    VitrelloProcess app(VITRELLO_QA_TEST_HOST, { "--headless" }, {}, session(c.screenshot));
    BVTestRunnerClient runner;
    ASSERT_TRUE(app.connect(runner)) << app.log();
    ASSERT_TRUE(runner.handshake(json(c.version))) << app.log();
    auto first = app.processesOf();
    ASSERT_EQ(first.size(), 1u) << app.log();

    std::string close = runner.send({ { "cmd", c.cmd }, { "params", json::object() } });
    if (c.version >= 3) {
        auto suspend = runner.receive(30);
        ASSERT_TRUE(suspend) << app.log();
        EXPECT_EQ((*suspend)["data"], json({ { "cmd", "suspend" } }));
        EXPECT_EQ((*suspend)["toId"], "server");
    }
    EXPECT_TRUE(runner.waitClosed(30)) << "nothing but the suspend message comes before the connection closes\n" << app.log();

    ASSERT_NE(waitForRelaunch(app, first.front()), 0) << app.log();
    auto info = resume(runner, app, json(c.version));
    ASSERT_TRUE(info) << app.log();
    EXPECT_EQ((*info)["identity"], json({ { "sharedKey", "" }, { "resumeId", "agent" } }));
    auto start = std::chrono::steady_clock::now();
    auto answer = runner.replyTo(close, 30);
    ASSERT_TRUE(answer) << app.log();
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ((*answer)["toId"], runner.runnerId());
    EXPECT_EQ((*answer)["data"]["result"], json({ { "code", 100 }, { "reason", "success" } }));
    if (c.screenshot) {
        EXPECT_GE(waited, 0.8);
        std::string screenshot = (*answer)["data"]["params"].value("screenshot", "");
        EXPECT_EQ(screenshot.substr(0, 8), "iVBORw0K") << "a base64 PNG";
    } else {
        EXPECT_FALSE((*answer)["data"].contains("params"));
    }
    EXPECT_TRUE(runner.staysQuiet(1.5)) << "one answer only";
    EXPECT_EQ(BVTestRunnerClient::resultCode(runner.command("ios.elementExists", { { "query", kMenuLabel } }, 30)), 100);
    EXPECT_FALSE(pasteboardHoldsLaunchCommand(app));
    expectSessionEnds(app);
}

INSTANTIATE_TEST_SUITE_P(CloseCommands, VitrelloHandOffOverTcp,
    testing::Values(TcpCase { "CtrlCloseVersion3WithScreenshot", "ctrl.close", 3, true }, TcpCase { "IosCloseVersion2", "ios.close", 2, false }),
    [](const auto& info) { return std::string(info.param.name); });

// With suspend-on-crash (the default) a crash hands over with its report, and
// the crashed command is answered after the relaunch.
TEST(VitrelloHandOff, ACrashDuringACommandIsHandedOverAndAnsweredAfterTheRelaunch)
{
    VitrelloProcess app(VITRELLO_QA_TEST_HOST, { "--headless" }, {}, session());
    BVTestRunnerClient runner;
    ASSERT_TRUE(app.connect(runner)) << app.log();
    ASSERT_TRUE(runner.handshake(json(3))) << app.log();
    auto first = app.processesOf();
    ASSERT_EQ(first.size(), 1u);

    std::string crashed = runner.send({ { "cmd", "test.crash" }, { "params", json::object() } });
    auto suspend = runner.receive(30);
    ASSERT_TRUE(suspend) << app.log();
    EXPECT_EQ((*suspend)["data"], json({ { "cmd", "suspend" } }));
    EXPECT_TRUE(runner.waitClosed(30)) << app.log();

    ASSERT_NE(waitForRelaunch(app, first.front()), 0) << app.log();
    // The stand-in says so once the app it started runs, a moment after that.
    EXPECT_TRUE(VitrelloProcess::waitUntil(30, [&] { return app.log().find("with a crash report") != std::string::npos; })) << app.log();
    ASSERT_TRUE(resume(runner, app, json(3))) << app.log();
    auto answer = runner.replyTo(crashed, 30);
    ASSERT_TRUE(answer) << app.log();
    EXPECT_EQ(BVTestRunnerClient::resultCode((*answer)["data"]), 100);
    EXPECT_TRUE(runner.staysQuiet(1.5));
    EXPECT_FALSE(pasteboardHoldsLaunchCommand(app));
    expectSessionEnds(app);
}

// Where nothing takes the companion's part, a close command is refused and
// the connection stays usable.
TEST(VitrelloHandOff, WithoutACompanionACloseCommandIsRefused)
{
    VitrelloProcess app(VITRELLO_QA_TEST_HOST, { "--headless" });
    BVTestRunnerClient runner;
    ASSERT_TRUE(app.connect(runner)) << app.log();
    ASSERT_TRUE(runner.handshake(json(3)));
    for (const char* close : { "ctrl.close", "ios.close", "coreApi.endExecution" }) {
        SCOPED_TRACE(close);
        auto reply = runner.command(close, json::object(), 30);
        EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 200);
        EXPECT_EQ(BVTestRunnerClient::reason(reply), "Cannot hand the connection over: the companion app cannot be opened.");
    }
    EXPECT_EQ(BVTestRunnerClient::resultCode(runner.command("ios.elementExists", { { "query", kMenuLabel } }, 30)), 100);
}

// "coreApi.endExecution" during a command over WebSocket: the suspend message
// goes out at once; when the runner service closes, the relaunched app dials
// the same runner and answers the end of execution, not the command it ended.
TEST(VitrelloHandOff, EndOfExecutionOverWebSocketResumesWithTheSameRunner)
{
    beasttest::TestWebSocketServer server;
    VitrelloProcess app(
        VITRELLO_QA_TEST_HOST, { "--headless" }, [&](const std::string& home) { leaveLaunchCommand(home, { "--runner", server.url(), "--shared-key", "key-9" }); }, session());
    WebSocketRunnerSide runner(server);
    auto shakeHands = [&] {
        json info = runner.request("server", { { "handshake", "hs_get_client_info" } });
        runner.send("server", { { "handshake", "hs_accepted" }, { "id", "agent-7" } });
        return info;
    };
    ASSERT_TRUE(runner.waitForConnection(1)) << app.log();
    EXPECT_EQ(shakeHands()["identity"], json({ { "sharedKey", "key-9" } })) << app.log();
    auto first = app.processesOf();
    ASSERT_EQ(first.size(), 1u);

    // A query for a view that never shows keeps the command running.
    json missing = json::array({ { { "class", "UILabel" }, { "properties", { { "text", "no such label" } } } } });
    std::string waiting = runner.send("tester", { { "cmd", "ios.tap" }, { "params", { { "query", missing }, { "tapType", 0 }, { "queryTimeout", 20000 } } } });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string end = runner.send("tester", { { "cmd", "coreApi.endExecution" }, { "params", json::object() } });
    json suspend = runner.take([](const json& message) { return message.value("toId", "") == "server"; });
    EXPECT_EQ(suspend["data"], json({ { "cmd", "suspend" } })) << app.log();
    server.close();

    ASSERT_NE(waitForRelaunch(app, first.front()), 0) << app.log();
    ASSERT_TRUE(runner.waitForConnection(2)) << app.log();
    EXPECT_EQ(shakeHands()["identity"], json({ { "sharedKey", "key-9" }, { "resumeId", "agent-7" } })) << app.log();
    json answer = runner.replyTo(end);
    EXPECT_EQ(answer["toId"], "tester") << app.log();
    EXPECT_EQ(answer["data"]["result"], json({ { "code", 100 }, { "reason", "success" } }));
    EXPECT_TRUE(runner.replyTo(end, 1.5).is_null()) << "one answer only";
    EXPECT_TRUE(runner.replyTo(waiting, 0).is_null()) << "the ended command is not answered";
    EXPECT_FALSE(pasteboardHoldsLaunchCommand(app));
    expectSessionEnds(app);
}

}
