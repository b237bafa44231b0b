#include "BVCrashManager.h"
#include "BVPluginCrashHandler.h"
#include "Clock.h"
#include "CrashReporter.h"
#include "FreshProcess.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "TemporaryFolder.h"
#include "TestTime.h"
#include "TestURLSchemes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Enabling the crash reporter changes the whole process, so each case runs in
// a fresh process of its own; a fork would share what this one enabled, and
// the X connection of its web views. The child stores its reports in a folder
// of the data folder it shares with this process.
std::string crashFolder(const char* name)
{
    return testDataFolder() + "/" + name;
}

// Whether `folder` holds a pending report; the shared reporter looks, and
// goes back to its own folder.
bool holdsPendingReport(const std::string& folder)
{
    CrashReporter& reporter = CrashReporter::sharedReporter();
    std::string previous = reporter.storageDirectory();
    reporter.setStorageDirectory(folder);
    bool pending = reporter.hasPendingCrashReport();
    reporter.setStorageDirectory(previous);
    return pending;
}

// Writes the crash text of every crash notification to `out`.
void forwardCrashText(int out)
{
    NSNotificationCenter::defaultCenter()->addObserverForName(BVNotificationCrashDetected, nullptr, nullptr, [out](NSNotification* notification) {
        auto* report = objc_cast<BVCrashReport>(notification->userInfo()->objectForKey(BVNotificationCrashDetectedLog));
        std::string text = report ? report->stringValue() : std::string("no report");
        [[maybe_unused]] ssize_t ignored = ::write(out, text.data(), text.size());
    });
}

}

TEST(BVCrashManager, AFailedFirstEnablingIsReportedAgainLater)
{
    auto result = runInFreshProcess([](int) {
        CrashReporter::sharedReporter().setStorageDirectory("/proc/no-such-folder/crashes");
        auto* manager = BVCrashManager::defaultCrashManager();
        Ref<NSError> first, second;
        bool firstResult = manager->installCrashHandler(make<BVPluginCrashHandler>().get(), &first);
        bool secondResult = manager->installCrashHandler(make<BVPluginCrashHandler>().get(), &second);
        bool ok = !firstResult && first && !secondResult && second && second->code() == first->code() && manager->crashReporterEnabled();
        return ok ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
}

// An app that forks after installing its crash handler: the child starts
// with the reporter off, and its manager enables it again for the child.
TEST(BVCrashManager, AForkedChildEnablesTheReporterAgain)
{
    expectPassesInFreshProcess([] {
        TemporaryFolder folder;
        CrashReporter::sharedReporter().setStorageDirectory(folder.path());
        auto* manager = BVCrashManager::defaultCrashManager();
        ASSERT_TRUE(manager->installCrashHandler(make<BVPluginCrashHandler>().get()));
        pid_t child = ::fork();
        if (child == 0) {
            bool startsOff = !manager->crashReporterEnabled();
            Ref<NSError> error;
            bool enabled = manager->installCrashHandler(make<BVPluginCrashHandler>().get(), &error) && manager->crashReporterEnabled() && !error;
            ::_exit(startsOff && enabled ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(manager->crashReporterEnabled());
    });
}

TEST(BVCrashManager, ARealCrashPostsTheNotificationWithTheCrashText)
{
    std::string path = crashFolder("real-crash");
    auto result = runInFreshProcess([path](int out) {
        // The 3 s spin after the notification runs on virtual time.
        static ManualClock clock;
        Clock::setCurrent(&clock);
        CrashReporter::sharedReporter().setStorageDirectory(path);
        forwardCrashText(out);
        ScopedLogCapture log;
        if (!BVCrashManager::defaultCrashManager()->installCrashHandler(make<BVPluginCrashHandler>().get()))
            return 3;
        if (!log.contains("Installing Crash Handler: BVPluginCrashHandler"))
            return 4;
        // When the fault comes, on the clock the parent reads too, then a real
        // fault on a page that may not be touched.
        std::string faulting = std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "\n";
        [[maybe_unused]] ssize_t ignored = ::write(out, faulting.data(), faulting.size());
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        return 5;
    });
    ASSERT_TRUE(WIFSIGNALED(result.status)) << result.status;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
    std::chrono::steady_clock::time_point faulted { std::chrono::steady_clock::duration(std::stoll(result.written)) };
    // A spin on real time would take three seconds more than the fault's handling.
    EXPECT_LT(std::chrono::duration<double>(result.ended - faulted).count(), bv_test::hangLimitSeconds(3.5)) << "from the fault to the end";
    EXPECT_NE(result.written.find("Exception Type:  SIGSEGV"), std::string::npos) << result.written;
    EXPECT_NE(result.written.find("Report Version:  104"), std::string::npos);
    EXPECT_NE(result.written.find("Thread 0 Crashed:"), std::string::npos);
    // The report was handed on and purged.
    EXPECT_FALSE(holdsPendingReport(path));
}

TEST(BVCrashManager, WithoutAReadableReportTheCrashStillGetsAMinimalOne)
{
    std::string path = crashFolder("unreadable-report");
    auto result = runInFreshProcess([path](int out) {
        static ManualClock clock;
        Clock::setCurrent(&clock);
        CrashReporter::sharedReporter().setStorageDirectory(path);
        forwardCrashText(out);
        if (!BVCrashManager::defaultCrashManager()->installCrashHandler(make<BVPluginCrashHandler>().get()))
            return 3;
        bvPost_crash_callback(nullptr, nullptr, nullptr);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(result.status));
    EXPECT_EQ(WEXITSTATUS(result.status), 0);
    EXPECT_EQ(result.written, "crash report unavailable");
}

TEST(BVCrashReport, ArchiveCarriesVersionOneAndRoundTrips)
{
    auto report = BVCrashReport::initWithAppVersion("42", NSDate::dateWithTimeIntervalSinceReferenceDate(1000), NSData::dataUsingUTF8("raw"), "text");
    EXPECT_EQ(report->uuid().size(), 36u);
    auto data = NSKeyedArchiver::archivedDataWithRootObject(report.get());
    Ref<NSError> error;
    auto back = objc_cast<BVCrashReport>(NSKeyedUnarchiver::unarchivedObjectOfClasses({ BVCrashReport::staticClass(), NSDate::staticClass(), NSData::staticClass(), NSString::staticClass() }, data.get(), &error));
    ASSERT_TRUE(back) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(back->uuid(), report->uuid());
    EXPECT_EQ(back->appVersion(), "42");
    EXPECT_EQ(back->deviceModel(), report->deviceModel());
    EXPECT_EQ(back->osVersion(), report->osVersion());
    EXPECT_EQ(back->stringValue(), "text");
    EXPECT_TRUE(back->timestamp()->isEqualToDate(report->timestamp()));
    EXPECT_TRUE(back->dataValue()->isEqualToData(report->dataValue()));

    auto version = std::string(reinterpret_cast<const char*>(data->byteData()), data->length()).find("version");
    EXPECT_NE(version, std::string::npos);
}
