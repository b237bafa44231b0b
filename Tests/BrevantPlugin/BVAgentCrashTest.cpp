/*
 * Runs the host app as a child process, connects to its agent over TCP, makes it crash with
 * "test.crash" and checks what reaches the outside. Each test takes a free port, spawns the host
 * on it, retries the connection until the agent listens, and finishes the handshake before the
 * crash goes out. The crash then shows either as the text of the command's reply or as a closed
 * socket and a file left by the companion. The temporary folder is declared before the host, so
 * the host is ended before the folder goes.
 */
#include "BVTestRunnerClient.h"
#include "TemporaryFolder.h"
#include "TestTime.h"
#include "TestURLSchemes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// The host app with the agent, in a process of its own, so that its crash
// ends only that process.
class AgentHost {
public:
    AgentHost(uint16_t port, const std::string& folder)
    {
        std::string portText = std::to_string(port);
        std::vector<std::string> env;
        // The inherited HOME is left out, because with two entries of one name it would be up to
        // the reader which of them counts.
        for (char** entry = environ; *entry; ++entry) {
            if (std::string_view(*entry).substr(0, 5) != "HOME=")
                env.emplace_back(*entry);
        }
        // The companion app writes its result into HOME.
        env.push_back("HOME=" + folder);
        // The pointers are taken only once env is complete: a later push_back could move the
        // strings and leave these dangling.
        std::vector<char*> envp;
        for (auto& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = BV_AGENT_HOST_STUB;
        std::vector<char*> argv { program.data(), portText.data(), const_cast<char*>(folder.c_str()), nullptr };
        // posix_spawn returns its error instead of setting errno, and m_pid is unspecified after a
        // failure, hence the reset to -1 that started() tests.
        if (::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
    }
    ~AgentHost()
    {
        // With a status collected the child is already reaped and its pid may belong to another
        // process, so it is neither killed nor waited for.
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }
    // The exit status once the process has ended, within `seconds`.
    std::optional<int> wait(double seconds)
    {
        auto deadline = bv_test::Deadline(seconds).end();
        // A reaped child cannot be waited for twice, so the stored status ends the loop at once on
        // a later call.
        while (!m_status && std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_status;
    }

private:
    pid_t m_pid { -1 };
    std::optional<int> m_status;
};

// Connections are refused until the child has got as far as listening, so a failure only means
// another try 20 ms later.
bool connectWithin(BVTestRunnerClient& runner, uint16_t port, double seconds)
{
    auto deadline = bv_test::Deadline(seconds).end();
    while (std::chrono::steady_clock::now() < deadline) {
        if (runner.connect(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A missing file reads as an empty string, which lets the caller poll for a file that is not there
// yet.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Without suspend-on-crash the crash becomes the command's failure reason.
TEST(BVAgentCrash, ACrashInACommandAnswersItWithTheCrashText)
{
    TemporaryFolder folder;
    uint16_t port = BVTestRunnerClient::freePort();
    AgentHost host(port, folder.path());
    ASSERT_TRUE(host.started());
    BVTestRunnerClient runner;
    ASSERT_TRUE(connectWithin(runner, port, 30));
    ASSERT_TRUE(runner.handshake(nlohmann::json(2), false));
    auto reply = runner.command("test.crash", nlohmann::json::object(), 30);
    ASSERT_TRUE(reply);
    EXPECT_EQ(BVTestRunnerClient::resultCode(reply), 200);
    std::string reason = BVTestRunnerClient::reason(reply);
    EXPECT_NE(reason.find("Report Version:  104"), std::string::npos) << reason;
    EXPECT_NE(reason.find("SIGSEGV"), std::string::npos) << reason;
    auto status = host.wait(30);
    ASSERT_TRUE(status);
    // Answering does not save the process: it still dies by a signal, not by a normal exit.
    EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
}

// With suspend-on-crash (the default) the connection is handed to the
// companion app instead, with the crashed command as the message to answer.
TEST(BVAgentCrash, WithSuspendOnCrashTheConnectionIsHandedOver)
{
    for (long version : { 2L, 3L }) {
        SCOPED_TRACE(version);
        TemporaryFolder folder;
        uint16_t port = BVTestRunnerClient::freePort();
        ScopedURLSchemeHandler companion("corvanta", { BV_COMPANION_STUB, "%u" });
        AgentHost host(port, folder.path());
        ASSERT_TRUE(host.started());
        BVTestRunnerClient runner;
        ASSERT_TRUE(connectWithin(runner, port, 30));
        ASSERT_TRUE(runner.handshake(nlohmann::json(version)));
        std::string crashed = runner.send({ { "cmd", "test.crash" }, { "params", nlohmann::json::object() } });
        // At version 2 no message announces the hand-over, and the closed socket is the first
        // sign.
        if (version >= 3) {
            auto suspend = runner.receive(30);
            ASSERT_TRUE(suspend);
            EXPECT_EQ((*suspend)["data"], nlohmann::json({ { "cmd", "suspend" } }));
            EXPECT_EQ((*suspend)["toId"], "server");
        }
        EXPECT_TRUE(runner.waitClosed(30));
        host.wait(30);
        // The companion is a separate program started by the crashed host;
        // a loaded machine may take seconds to run it.
        std::string result;
        // 1500 rounds of 20 ms make about 30 s. A file that exists but is still empty counts as
        // not written.
        for (int i = 0; i < 1500 && result.empty(); ++i) {
            result = readFile(folder.file("companion-result.txt"));
            if (result.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(result, "corvanta://|agent|" + crashed + "|" + std::to_string(port));
    }
}

}
