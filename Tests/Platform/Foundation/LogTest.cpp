/*
 * Checks the log's sink: what text reaches it, how captures nest, what replacing it returns, and
 * that sink calls neither deadlock nor overlap. A test installs a sink through ScopedLogCapture or
 * NSLogSetSink, logs, then compares the lines it was given. The sink is shared state, so each test
 * has to leave the earlier one in place when it ends.
 */
#include "NSLog.h"
#include "NSString.h"

#include <gtest/gtest.h>

#include <thread>

TEST(Log, SinkReceivesExactlyTheFormattedMessage)
{
    ScopedLogCapture capture;
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionEnded:");
    NSLog("Error swizzling -tableView:didSelectRowAtIndexPath: '%@'", "boom"_ns);
    NSLog("%d of %lu: %s %.2f", -3, 7ul, "text", 1.5);
    NSLog("100%% done, nil is %@", nullptr);
    EXPECT_EQ(capture.lines(), (std::vector<std::string> {
                                   "BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionEnded:",
                                   "Error swizzling -tableView:didSelectRowAtIndexPath: 'boom'",
                                   "-3 of 7: text 1.50",
                                   "100% done, nil is (null)",
                               }));
}

TEST(Log, CapturesNestAndRestoreThePreviousSink)
{
    ScopedLogCapture outer;
    {
        ScopedLogCapture inner;
        NSLog("inner");
        EXPECT_EQ(inner.lines(), std::vector<std::string> { "inner" });
    }
    // Reaches `outer` only if the end of `inner` put the earlier sink back. The check below also
    // shows that "inner" went to the innermost capture alone.
    NSLog("outer");
    EXPECT_EQ(outer.lines(), std::vector<std::string> { "outer" });
}

TEST(Log, SetSinkReturnsThePreviousOneAndResetRestoresTheDefault)
{
    std::vector<std::string> seen;
    NSLogSink previous = NSLogSetSink([&](const std::string& line) { seen.push_back(line); });
    // An empty sink stands for the default, which is why setting nullptr below sends lines to
    // stderr again.
    EXPECT_FALSE(previous);
    NSLog("one");
    NSLogSink mine = NSLogSetSink(nullptr);
    EXPECT_TRUE(mine);
    testing::internal::CaptureStderr();
    NSLog("to stderr %d", 2);
    std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen, std::vector<std::string> { "one" });
    // "2026-12-16 11:05:55.123 Name[pid:tid] to stderr 2\n"
    EXPECT_TRUE(written.ends_with("] to stderr 2\n")) << written;
    // The time and ids vary, so only fixed positions are checked: in "2026-12-16 11:05:55.123"
    // index 4 is the first dash and index 19 the point.
    EXPECT_EQ(written[4], '-');
    EXPECT_EQ(written[19], '.');
    EXPECT_NE(written.find('['), std::string::npos);
}

TEST(Log, SinkMayLogAndReplaceItselfWithoutDeadlock)
{
    ScopedLogCapture capture;
    NSLogSink inner = NSLogSetSink(nullptr);
    NSLogSetSink([&](const std::string& line) {
        // "first" arrives here, puts `inner` back and logs "seen: first" to it; "second" then goes
        // straight to `inner`. A plain lock held during the sink call would hang at this line.
        NSLogSetSink(inner);
        NSLog("seen: %@", line);
    });
    NSLog("first");
    NSLog("second");
    EXPECT_EQ(capture.lines(), (std::vector<std::string> { "seen: first", "second" }));
}

TEST(Log, LinesFromSeveralThreadsArriveWhole)
{
    std::string buffer;
    int depth = 0;
    bool overlapped = false;
    ScopedLogCapture capture;
    NSLogSink capturing = NSLogSetSink(nullptr);
    // A second thread entering before the first leaves would make `depth` 2 and set `overlapped`.
    NSLogSetSink([&](const std::string& line) {
        // Unsynchronised on purpose: the log must serialise sink calls.
        overlapped |= ++depth != 1;
        buffer += line;
        buffer += '\n';
        --depth;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                NSLog("thread %d line %d", t, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    NSLogSetSink(capturing);
    EXPECT_FALSE(overlapped);
    size_t lines = 0;
    for (size_t start = 0, end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_TRUE(buffer.compare(start, 7, "thread ") == 0);
        ++lines;
    }
    EXPECT_EQ(lines, 800u);
}
