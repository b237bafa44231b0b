// A long text, such as a pasted token, in a field of the app shown in its
// window: typing it costs in step with its length, and the window's refresh
// leaves the main thread to a runner's commands while it draws the text.
// Bounds are ratios of sizes far apart, or hang detectors: a refresh that
// grows with the square of the text, or that runs back to back, misses them
// by far, and a slow or busy machine does not.
#include "TestTime.h"
#include "VitrelloSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using nlohmann::json;

namespace {

class VitrelloLongText : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "the window needs a display";
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.open("UITextField"));
        ASSERT_EQ(VitrelloSession::code(session.tap(field)), 100);
    }

    // Seconds the command took to succeed; negative when it failed or did
    // not answer within `seconds`.
    double timed(const std::string& name, const json& params, double seconds = 60)
    {
        auto started = std::chrono::steady_clock::now();
        json reply = session.command(name, params, seconds);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return VitrelloSession::code(reply) == 100 ? took : -1;
    }

    bool setText(const std::string& text) { return timed("ios.text.setText", { { "query", field }, { "text", text }, { "typeText", false } }) >= 0; }

    // The fastest of `runs` typings of `length` characters into the emptied
    // field, without a pause between keys.
    double typing(size_t length, int runs)
    {
        double fastest = -1;
        for (int run = 0; run < runs; ++run) {
            if (!setText(""))
                return -1;
            double took = timed("ios.typeText", { { "query", field }, { "strValue", std::string(length, 'y') }, { "keyDelay", 0 } }, 120);
            if (took < 0)
                return -1;
            fastest = fastest < 0 ? took : std::min(fastest, took);
        }
        return fastest;
    }

    // The third field: the one the text goes into.
    const json field = VitrelloSession::byClass("UITextField", 2);
    // Without --headless: the window shows.
    VitrelloSession session { {} };
};

// Sixteen times the text costs sixteen times the typing when it is linear,
// and 256 times when it is quadratic: a line at 64 holds on any machine.
TEST_F(VitrelloLongText, TypingSixteenTimesTheTextCostsAboutSixteenTimesAsMuch)
{
    double small = typing(1000, 3);
    ASSERT_GT(small, 0) << "typing 1,000 characters failed\n" << session.app().log();
    double large = typing(16000, 1);
    ASSERT_GT(large, 0) << "typing 16,000 characters failed or did not answer\n" << session.app().log();
    EXPECT_LT(large, 64 * small) << "1,000 characters: " << small << " s; 16,000: " << large << " s";
    EXPECT_EQ(session.value(field), std::string(16000, 'y'));
}

TEST_F(VitrelloLongText, QueriesRightAfterALongTextIsSetAnswerPromptly)
{
    ASSERT_TRUE(setText(std::string(12000, 'y')));
    // A query waits for the refresh under way. Over a second of queries,
    // renderings that cost the square of the text and run back to back
    // would make each wait for a whole one.
    double waited = 0;
    double slowest = 0;
    for (int query = 0; query < 10; ++query) {
        double took = timed("ios.getValue", { { "query", VitrelloSession::byClass("UITextField", 0) }, { "property", "text" } }, 30);
        ASSERT_GE(took, 0) << "query " << query;
        waited += took;
        slowest = std::max(slowest, took);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_LT(waited, bv_test::hangLimitSeconds(3)) << "ten queries, each well under a second; the slowest took " << slowest << " s";
    EXPECT_EQ(session.value(field), std::string(12000, 'y'));
}

}
