// The agent in the host app under a long run of runners: many commands on one
// connection, many runners one after another, and runners that vanish in the
// middle of a frame or of a command. Afterwards the agent still answers, and
// it holds no more descriptors and not much more memory than after warming up.
#include "TestTime.h"
#include "VitrelloProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>

using nlohmann::json;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// How many rounds of each kind; BV_SOAK_SCALE makes the run longer.
int scale()
{
    if (const char* text = std::getenv("BV_SOAK_SCALE"))
        return std::max(1, std::atoi(text));
    return kSanitized ? 3 : 8;
}

size_t openDescriptors(pid_t pid)
{
    size_t count = 0;
    if (DIR* folder = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str())) {
        while (dirent* entry = ::readdir(folder))
            count += entry->d_name[0] != '.';
        ::closedir(folder);
    }
    return count;
}

size_t residentBytes(pid_t pid)
{
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

const json kFirstRow = { { "query", json::array({ { { "class", "UILabel" }, { "properties", { { "text", "UIButton" } } } } }) } };

class AgentSoakTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The sanitizer's quarantine would count freed memory as resident.
        std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        ::setenv("ASAN_OPTIONS", (options + (options.empty() ? "" : ":") + "quarantine_size_mb=0:thread_local_quarantine_size_kb=0").c_str(), 1);
    }

    // A runner that connects after another one left: the agent answers it
    // without a new handshake. The agent may still be closing the previous
    // connection, so a refused or dropped attempt is tried again.
    std::optional<json> commandFromNewRunner(const std::string& name, const json& params)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            BVTestRunnerClient runner("runner-" + std::to_string(++m_runners));
            if (!app.connect(runner, 5))
                return std::nullopt;
            auto answer = runner.command(name, params);
            if (answer && BVTestRunnerClient::reason(answer) != "Cannot handle commands while executing automation step.")
                return answer;
            runner.close();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    VitrelloProcess app { VITRELLO_QA_TEST_HOST, { "--headless" } };
    int m_runners { 0 };
};

TEST_F(AgentSoakTest, RunnersComingAndGoingLeaveNoDescriptorsOrMemoryBehind)
{
    const int rounds = scale();
    {
        BVTestRunnerClient runner;
        ASSERT_TRUE(app.connect(runner)) << app.log();
        ASSERT_TRUE(runner.handshake()) << app.log();
        for (int i = 0; i < 30; ++i)
            ASSERT_EQ(BVTestRunnerClient::resultCode(runner.command("ios.elementExists", kFirstRow, 20)), 100) << app.log();
    }
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(BVTestRunnerClient::resultCode(commandFromNewRunner("ios.elementExists", kFirstRow)), 100) << app.log();
    const size_t descriptorsBefore = openDescriptors(app.pid());
    const size_t residentBefore = residentBytes(app.pid());

    {
        BVTestRunnerClient runner("steady");
        ASSERT_TRUE(app.connect(runner)) << app.log();
        for (int i = 0; i < 150 * rounds; ++i)
            ASSERT_EQ(BVTestRunnerClient::resultCode(runner.command("ios.elementExists", kFirstRow, 20)), 100) << "command " << i << "\n" << app.log();
    }
    for (int i = 0; i < 40 * rounds; ++i)
        ASSERT_EQ(BVTestRunnerClient::resultCode(commandFromNewRunner("ios.elementExists", kFirstRow)), 100) << "runner " << i << "\n" << app.log();
    for (int i = 0; i < 20 * rounds; ++i) {
        BVTestRunnerClient runner("abrupt-" + std::to_string(i));
        ASSERT_TRUE(app.connect(runner)) << app.log();
        if (i % 2) {
            // A length that promises more than ever comes.
            auto frame = LoopbackClient::frame(json({ { "id", "x" }, { "data", { { "cmd", "ios.elementExists" } } } }).dump());
            runner.socket().send(frame.data(), frame.size() / 2);
        } else {
            runner.send({ { "cmd", "ios.elementExists" }, { "params", kFirstRow } });
        }
        runner.close();
    }

    auto last = commandFromNewRunner("ios.getValue", { { "query", kFirstRow["query"] }, { "property", "text" } });
    ASSERT_EQ(BVTestRunnerClient::resultCode(last), 100) << (last ? last->dump() : "no answer") << app.log();
    EXPECT_EQ((*last)["params"]["value"], "UIButton") << last->dump();

    // The agent closes a departed runner's socket when its loop next turns.
    auto deadline = bv_test::Deadline(std::chrono::seconds(10)).end();
    while (openDescriptors(app.pid()) > descriptorsBefore && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_LE(openDescriptors(app.pid()), descriptorsBefore) << app.log();
    const size_t allowed = (kSanitized ? 48u : 16u) << 20;
    const size_t residentAfter = residentBytes(app.pid());
    EXPECT_LE(residentAfter, residentBefore + allowed) << "resident " << residentBefore << " -> " << residentAfter;
    RecordProperty("residentGrowthKiB", static_cast<int>((static_cast<long>(residentAfter) - static_cast<long>(residentBefore)) / 1024));
    RecordProperty("descriptors", static_cast<int>(descriptorsBefore));
}

}
