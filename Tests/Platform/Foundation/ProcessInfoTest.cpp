/*
 * Checks what the process reports about itself: system version, uptime, identity, environment and
 * unique strings. The information object is shared, so the fixture saves its version before each
 * test and puts it back afterwards; a test may then set any version it needs.
 */
#include "Clock.h"
#include "MessageSend.h"
#include "NSProcessInfo.h"
#include "NSString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>

namespace {

class ProcessInfo : public testing::Test {
protected:
    NSProcessInfo* m_info = NSProcessInfo::processInfo();
    // Members are initialised in declaration order, so this must stay below `m_info`, which it
    // reads through.
    NSOperatingSystemVersion m_saved = m_info->operatingSystemVersion();
    void TearDown() override { m_info->setOperatingSystemVersion(m_saved); }
};

TEST_F(ProcessInfo, VersionDefaultsToNineAndComparesPartByPart)
{
    NSOperatingSystemVersion version = m_info->operatingSystemVersion();
    EXPECT_EQ(version.majorVersion, 9);
    EXPECT_EQ(version.minorVersion, 0);
    EXPECT_EQ(version.patchVersion, 0);

    m_info->setOperatingSystemVersion({ 8, 4, 1 });
    struct Case {
        NSOperatingSystemVersion asked;
        bool atLeast;
    };
    // The first part that differs decides: 7.9.9 is met by 8.4.1 although its later parts are
    // larger, and 8.5.0 is not.
    const Case cases[] = {
        { { 8, 4, 1 }, true },
        { { 8, 4, 0 }, true },
        { { 8, 0, 0 }, true },
        { { 7, 9, 9 }, true },
        { { 8, 4, 2 }, false },
        { { 8, 5, 0 }, false },
        { { 9, 0, 0 }, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.asked.majorVersion) + "." + std::to_string(test.asked.minorVersion) + "." + std::to_string(test.asked.patchVersion));
        EXPECT_EQ(m_info->isOperatingSystemAtLeastVersion(test.asked), test.atLeast);
    }
    EXPECT_EQ(m_info->operatingSystemVersionString(), "Version 8.4.1");
}

TEST_F(ProcessInfo, AnswersTheVersionQuestionThroughTheRuntime)
{
    m_info->setOperatingSystemVersion({ 7, 1, 0 });
    ASSERT_TRUE(m_info->respondsToSelector("isOperatingSystemAtLeastVersion:"_sel));
    EXPECT_FALSE(msgSend<bool>(m_info, "isOperatingSystemAtLeastVersion:"_sel, NSOperatingSystemVersion { 8, 0, 0 }));
    EXPECT_TRUE(msgSend<bool>(m_info, "isOperatingSystemAtLeastVersion:"_sel, NSOperatingSystemVersion { 7, 0, 0 }));
}

TEST_F(ProcessInfo, UptimeFollowsTheClock)
{
    ManualClock clock(42.5);
    // Puts the manual clock in place of the usual one until the scope ends.
    Clock::Scope scope(clock);
    EXPECT_EQ(m_info->systemUptime(), 42.5);
    clock.advance(1);
    EXPECT_EQ(m_info->systemUptime(), 43.5);
}

TEST_F(ProcessInfo, DescribesTheProcess)
{
    EXPECT_EQ(m_info->processIdentifier(), getpid());
    // This is the test program's own name, so renaming the executable breaks the check.
    EXPECT_EQ(m_info->processName(), "FoundationTests");
    // Set after `m_info` was obtained, so the variable must still show up in a later call. Only
    // the first equals sign separates name from value.
    setenv("BV_PROCESS_INFO_TEST", "value=with=equals", 1);
    Ref<NSDictionary> environment = m_info->environment();
    auto* value = objc_cast<NSString>(environment->objectForKey("BV_PROCESS_INFO_TEST"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->UTF8String(), "value=with=equals");
    ASSERT_GE(m_info->arguments()->count(), 1u);

    std::set<std::string> unique;
    for (int i = 0; i < 100; ++i)
        unique.insert(m_info->globallyUniqueString());
    // The set drops repeats, so 100 entries mean that all strings differed.
    EXPECT_EQ(unique.size(), 100u);
}

}
