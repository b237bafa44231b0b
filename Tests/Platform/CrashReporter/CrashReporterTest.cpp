/*
 * Checks crash reports in two ways: hand-made ones against their exact text, and real ones made by
 * crashing a forked child. The first half builds a report, renders it with a made-up symbol lookup
 * and compares the whole string, once after a trip through the stored form. The second half goes
 * through runChild, which enables the reporter in the child and crashes it there. The two
 * processes share a storage folder and a pipe: callbacks write to the pipe, and the parent then
 * loads the stored report by pointing its own reporter at the same folder.
 */
#include "CrashReport.h"
#include "CrashReportTextFormatter.h"
#include "CrashReporter.h"
#include "FreshProcess.h"
#include "NSLog.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Symbols of the hand-made reports: "_main" at 0x1000a1200 and "_start" at 0x8120.
bool fakeSymbols(uint64_t address, std::string& name, uint64_t& start)
{
    // The upper bound is excluded. The formatter prints the distance from `start`: 0x1000a1234 -
    // 0x1000a1200 is 0x34, hence "main + 52".
    if (address >= 0x1000a1200 && address < 0x1000a1300) {
        name = "_main";
        start = 0x1000a1200;
        return true;
    }
    if (address >= 0x8120 && address < 0x8200) {
        name = "_start";
        start = 0x8120;
        return true;
    }
    return false;
}

// One report covers an exception with its own frames, a thread that did not crash beside one that
// did, a frame in no image and an image without size, identifier or CPU type. Two tests hold a
// full copy of its text, so a changed value here has to be changed in both.
CrashReport report64()
{
    CrashReport r;
    r.incidentIdentifier = "E1B2C3D4-0000-4000-8000-00000000ABCD";
    r.operatingSystem = static_cast<uint32_t>(CrashOperatingSystem::iPhoneOS);
    r.osVersion = "9.3";
    r.osBuild = "13E233";
    r.timestamp = 1000000000;
    r.machine = "iPhone7,2";
    r.processName = "Vitrello";
    r.processID = 312;
    r.processPath = "/var/app/Vitrello.app/Vitrello";
    r.parentProcessName = "launchd";
    r.parentProcessID = 1;
    r.applicationIdentifier = "com.quorbel.vitrello";
    r.applicationVersion = "42";
    r.applicationMarketingVersion = "1.2";
    r.signalName = "SIGSEGV";
    r.signalCode = "SEGV_MAPERR";
    r.signalAddress = 0x10;
    r.hasException = true;
    r.exceptionName = "NSInvalidArgumentException";
    r.exceptionReason = "bad";
    r.exceptionFrames = { 0x1000a1234 };
    // Number, crashed or not, frame addresses, registers. The layout puts four registers on a row,
    // so six take two rows.
    r.threads = {
        { 0, false, { 0x1000a1234 }, {} },
        { 1, true, { 0x180001010, 0x5 }, { { "x0", 1 }, { "x1", 2 }, { "x2", 3 }, { "x3", 4 }, { "fp", 0x16fdff000 }, { "lr", 0x1000a1238 } } },
    };
    constexpr uint64_t arm64 = CrashCPUTypeARM | CrashCPUArchABI64;
    // Not in address order, while the expected list is, so the formatter has to sort. The printed
    // end is inclusive, 0x1000a0000 + 0x10000 - 1 = 0x1000affff, and an image of size zero ends at
    // its own start. The plus sign marks the image whose path is the process path.
    r.images = {
        { 0x180000000, 0x2000, "/usr/lib/libsystem_kernel.dylib", { 0xaa, 0xbb }, true, arm64, 0 },
        { 0x1000a0000, 0x10000, "/var/app/Vitrello.app/Vitrello", { 0x01, 0x02 }, true, arm64, 0 },
        { 0x200000000, 0, "/usr/lib/dyld", {}, false, 0, 0 },
    };
    return r;
}

// No marketing version, so the version line is a bare "7", and no exception, so both exception
// sections drop out. The signal address is left unset and prints as 0x0.
CrashReport report32()
{
    CrashReport r;
    r.incidentIdentifier = "00000000-0000-4000-8000-000000000032";
    // The formatter has no name for this OS: it prints the number and keeps the underscore of
    // "_start", where the iPhone OS report turns "_main" into "main".
    r.operatingSystem = static_cast<uint32_t>(CrashOperatingSystem::Linux);
    r.osVersion = "6.1.0";
    r.osBuild = "#1 SMP";
    r.timestamp = 978307210;
    r.machine = "armv7l";
    r.processName = "Vitrello";
    r.processID = 77;
    r.processPath = "/opt/Vitrello";
    r.parentProcessName = "sh";
    r.parentProcessID = 70;
    r.applicationIdentifier = "com.quorbel.vitrello";
    r.applicationVersion = "7";
    r.signalName = "SIGABRT";
    r.signalCode = "SI_TKILL";
    // r12 is printed under its alias ip, and values take eight hex digits instead of sixteen.
    r.threads = { { 0, true, { 0x8124, 0x40001000 }, { { "r0", 0 }, { "r12", 0x1c }, { "sp", 0xbeffe000 }, { "pc", 0x8124 }, { "cpsr", 0x10 } } } };
    r.images = {
        { 0x40000000, 0x10000, "/lib/libc.so.6", { 0x02 }, true, CrashCPUTypeARM, 9 },
        { 0x8000, 0x1000, "/opt/Vitrello", { 0x01 }, true, CrashCPUTypeARM, 9 },
    };
    return r;
}

}

TEST(CrashReportTextFormatter, RendersA64BitReportInTheCrashLogLayout)
{
    // The comparison is exact, so the blank that ends each register row counts: an editor that
    // strips trailing spaces from this literal breaks the test.
    EXPECT_EQ(CrashReportTextFormatter::stringValueForCrashReport(report64(), fakeSymbols), R"GOLD(Incident Identifier: E1B2C3D4-0000-4000-8000-00000000ABCD
CrashReporter Key:   TODO
Hardware Model:      iPhone7,2

Process:         Vitrello [312]
Path:            /var/app/Vitrello.app/Vitrello
Identifier:      com.quorbel.vitrello
Version:         1.2 (42)
Code Type:       ARM-64
Parent Process:  launchd [1]

Date/Time:       2001-09-09 01:46:40 +0000
OS Version:      iPhone OS 9.3 (13E233)
Report Version:  104

Exception Type:  SIGSEGV
Exception Codes: SEGV_MAPERR at 0x10
Crashed Thread:  1

Application Specific Information:
*** Terminating app due to uncaught exception 'NSInvalidArgumentException', reason: 'bad'

Last Exception Backtrace:
0   Vitrello                            0x00000001000a1234 main + 52

Thread 0:
0   Vitrello                            0x00000001000a1234 main + 52

Thread 1 Crashed:
0   libsystem_kernel.dylib              0x0000000180001010 0x180000000 + 4112
1   ???                                 0x0000000000000005 0x0 + 0

Thread 1 crashed with ARM-64 Thread State:
    x0: 0x0000000000000001     x1: 0x0000000000000002     x2: 0x0000000000000003     x3: 0x0000000000000004 
    fp: 0x000000016fdff000     lr: 0x00000001000a1238 

Binary Images:
       0x1000a0000 -        0x1000affff +Vitrello arm64  <0102> /var/app/Vitrello.app/Vitrello
       0x180000000 -        0x180001fff  libsystem_kernel.dylib arm64  <aabb> /usr/lib/libsystem_kernel.dylib
       0x200000000 -        0x200000000  dyld ???  <> /usr/lib/dyld
)GOLD");
}

TEST(CrashReportTextFormatter, RendersA32BitARMReportWithIpAndNarrowAddresses)
{
    ScopedLogCapture log;
    EXPECT_EQ(CrashReportTextFormatter::stringValueForCrashReport(report32(), fakeSymbols), R"GOLD(Incident Identifier: 00000000-0000-4000-8000-000000000032
CrashReporter Key:   TODO
Hardware Model:      armv7l

Process:         Vitrello [77]
Path:            /opt/Vitrello
Identifier:      com.quorbel.vitrello
Version:         7
Code Type:       ARM
Parent Process:  sh [70]

Date/Time:       2001-01-01 00:00:10 +0000
OS Version:      Unknown (3) 6.1.0 (#1 SMP)
Report Version:  104

Exception Type:  SIGABRT
Exception Codes: SI_TKILL at 0x0
Crashed Thread:  0

Thread 0 Crashed:
0   Vitrello                            0x00008124 _start + 4
1   libc.so.6                           0x40001000 0x40000000 + 4096

Thread 0 crashed with ARM Thread State:
    r0: 0x00000000     ip: 0x0000001c     sp: 0xbeffe000     pc: 0x00008124 
  cpsr: 0x00000010 

Binary Images:
    0x8000 -     0x8fff +Vitrello armv7  <01> /opt/Vitrello
0x40000000 - 0x4000ffff  libc.so.6 armv7  <02> /lib/libc.so.6
)GOLD");
    EXPECT_TRUE(log.contains("Symbol prefix rules are unknown for this OS!"));
}

TEST(CrashReport, StoredFormRoundTripsAndGarbageIsRefused)
{
    CrashReport original = report64();
    // parse gets nothing but the serialized bytes, so a printed field lost on the way shows up as
    // a difference in the text.
    auto parsed = CrashReport::parse(original.serialized().get());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(CrashReportTextFormatter::stringValueForCrashReport(*parsed, fakeSymbols), R"GOLD(Incident Identifier: E1B2C3D4-0000-4000-8000-00000000ABCD
CrashReporter Key:   TODO
Hardware Model:      iPhone7,2

Process:         Vitrello [312]
Path:            /var/app/Vitrello.app/Vitrello
Identifier:      com.quorbel.vitrello
Version:         1.2 (42)
Code Type:       ARM-64
Parent Process:  launchd [1]

Date/Time:       2001-09-09 01:46:40 +0000
OS Version:      iPhone OS 9.3 (13E233)
Report Version:  104

Exception Type:  SIGSEGV
Exception Codes: SEGV_MAPERR at 0x10
Crashed Thread:  1

Application Specific Information:
*** Terminating app due to uncaught exception 'NSInvalidArgumentException', reason: 'bad'

Last Exception Backtrace:
0   Vitrello                            0x00000001000a1234 main + 52

Thread 0:
0   Vitrello                            0x00000001000a1234 main + 52

Thread 1 Crashed:
0   libsystem_kernel.dylib              0x0000000180001010 0x180000000 + 4112
1   ???                                 0x0000000000000005 0x0 + 0

Thread 1 crashed with ARM-64 Thread State:
    x0: 0x0000000000000001     x1: 0x0000000000000002     x2: 0x0000000000000003     x3: 0x0000000000000004 
    fp: 0x000000016fdff000     lr: 0x00000001000a1238 

Binary Images:
       0x1000a0000 -        0x1000affff +Vitrello arm64  <0102> /var/app/Vitrello.app/Vitrello
       0x180000000 -        0x180001fff  libsystem_kernel.dylib arm64  <aabb> /usr/lib/libsystem_kernel.dylib
       0x200000000 -        0x200000000  dyld ???  <> /usr/lib/dyld
)GOLD");
    EXPECT_EQ(parsed->systemTimestamp()->timeIntervalSince1970(), 1000000000);

    Ref<NSError> error;
    // Bytes that form no report give no result and set the error. Empty data is refused too, there
    // without an error argument, which is optional.
    EXPECT_FALSE(CrashReport::parse(NSData::dataUsingUTF8("\xff\xff\xff\xff not a report").get(), &error));
    EXPECT_TRUE(error);
    EXPECT_FALSE(CrashReport::parse(NSData::data().get()));
}

namespace {

// Runs `body` in a child process that enables the reporter (storing into
// `folder`) and reports through a pipe; answers the child's ending, what it
// wrote, and how long it lived.
struct ChildResult {
    // The raw value from waitpid, to be read with WIFSIGNALED, WTERMSIG and the like. Exit code 3
    // means that enabling failed, 4 that `crash` returned.
    int status { 0 };
    std::string written;
    double seconds { 0 };
};

// Global because the callbacks are plain function pointers and cannot capture the descriptor. It
// is set after the fork, in the child's copy.
int s_childPipe = -1;

ChildResult runChild(const std::string& folder, CrashReporter::PostCrashCallback callback, void (*crash)())
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    auto started = std::chrono::steady_clock::now();
    pid_t pid = ::fork();
    // The child must not return into the test. It dies in `crash` or leaves by _exit, which skips
    // exit handlers and does not flush stdio buffers copied from the parent.
    if (pid == 0) {
        ::close(fds[0]);
        s_childPipe = fds[1];
        CrashReporter& reporter = CrashReporter::sharedReporter();
        reporter.setStorageDirectory(folder);
        reporter.setCrashCallbacks(callback, nullptr);
        if (!reporter.enableCrashReporterAndReturnError(nullptr))
            ::_exit(3);
        crash();
        ::_exit(4);
    }
    ::close(fds[1]);
    // The parent's write end is closed by now. Were it still open, read would never report the end
    // of the pipe and the loop below would hang.
    ChildResult result;
    char buffer[256];
    ssize_t n;
    // Ends once the last write end is closed, which the child's death does. Reading before waitpid
    // keeps a child from blocking on a full pipe.
    while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0)
        result.written.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    ::waitpid(pid, &result.status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

void say(const char* text)
{
    // write bypasses stdio, so the text arrives even though the process dies without flushing.
    [[maybe_unused]] ssize_t ignored = ::write(s_childPipe, text, std::strlen(text));
}

// Thrown where nothing catches it: the program terminates, as intended
// (gcc and clang name that warning apart).
#pragma GCC diagnostic push
#if defined(__clang__)
#pragma GCC diagnostic ignored "-Wexceptions"
#else
#pragma GCC diagnostic ignored "-Wterminate"
#endif
// noexcept makes the throw end in std::terminate right here. Without it the exception could reach
// the handler GoogleTest puts around a test body, since the child was forked inside one.
void throwUncaught() noexcept
{
    throw std::runtime_error("went wrong");
}
#pragma GCC diagnostic pop

// A store into a page that may not be touched: a real fault, which the
// sanitizers do not stop first.
void segfault()
{
    // The page is mapped but has no access rights, so the signal code is SEGV_ACCERR; an unmapped
    // address would give SEGV_MAPERR. volatile keeps the compiler from dropping the store.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

}

TEST(CrashReporter, ARealCrashStoresTheReportAndRunsTheCallbackBeforeTheProcessEnds)
{
    TemporaryFolder folder;
    auto result = runChild(folder.path(), [](const siginfo_t* info, const ucontext_t*, void*) {
        // Asked inside the callback, so "stored" proves that the report was already pending when
        // the callback ran.
        say(CrashReporter::sharedReporter().hasPendingCrashReport() && info && info->si_signo == SIGSEGV ? "stored" : "missing");
    }, segfault);
    ASSERT_TRUE(WIFSIGNALED(result.status)) << result.status;
    EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
    EXPECT_EQ(result.written, "stored");
    EXPECT_LT(result.seconds, 3.0);

    CrashReporter& reporter = CrashReporter::sharedReporter();
    reporter.setStorageDirectory(folder.path());
    ASSERT_TRUE(reporter.hasPendingCrashReport());
    auto report = CrashReport::parse(reporter.loadPendingCrashReportDataAndReturnError(nullptr).get());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->signalName, "SIGSEGV");
    EXPECT_EQ(report->signalCode, "SEGV_ACCERR");
    // fork copies just the calling thread, so the one that crashed is all the report should list.
    ASSERT_EQ(report->threads.size(), 1u);
    EXPECT_TRUE(report->threads[0].crashed);
    EXPECT_GE(report->threads[0].frames.size(), 2u);
    EXPECT_FALSE(report->threads[0].registers.empty());
    EXPECT_FALSE(report->images.empty());
    // No symbol function is passed and real addresses vary, so the test looks for two fixed lines
    // instead of comparing the whole text.
    std::string text = CrashReportTextFormatter::stringValueForCrashReport(*report);
    EXPECT_NE(text.find("Exception Type:  SIGSEGV"), std::string::npos);
    EXPECT_NE(text.find("Report Version:  104"), std::string::npos);
    EXPECT_TRUE(reporter.purgePendingCrashReportAndReturnError(nullptr));
    EXPECT_FALSE(reporter.hasPendingCrashReport());
}

TEST(CrashReporter, ACallbackThatHangsOrFaultsDoesNotKeepTheProcessAlive)
{
    TemporaryFolder folder;
    auto hanging = runChild(folder.path(), [](const siginfo_t*, const ucontext_t*, void*) {
        say("waiting");
        // Far longer than the ten-second bound below, so the test cannot pass by the sleep running
        // out. The lower bound shows that a slow callback gets some time before the process is
        // ended.
        std::this_thread::sleep_for(std::chrono::seconds(30));
    }, segfault);
    EXPECT_TRUE(WIFSIGNALED(hanging.status));
    EXPECT_EQ(hanging.written, "waiting");
    EXPECT_GE(hanging.seconds, 2.5);
    EXPECT_LT(hanging.seconds, 10.0);

    // A fault in the callback must end the process without the wait a hang gets: this child has to
    // finish in under 2.5 seconds, the least the hanging one may take.
    auto faulting = runChild(folder.path(), [](const siginfo_t*, const ucontext_t*, void*) {
        say("faulting");
        segfault();
    }, [] { std::abort(); });
    EXPECT_TRUE(WIFSIGNALED(faulting.status));
    EXPECT_EQ(faulting.written, "faulting");
    EXPECT_LT(faulting.seconds, 2.5);
}

// A process that forks after enabling: the child does not inherit a reporter
// without its helper thread, whose report file and pipes are the parent's. It
// starts with the reporter off, enables its own, and its crash is its own:
// the parent's callback does not run and its folder gets no report.
TEST(CrashReporter, AChildForkedAfterEnablingEnablesItsOwnReporter)
{
    // Enabling works once per process and would stay in force for later tests, hence a process of
    // its own.
    expectPassesInFreshProcess([] {
        // Static because the callback cannot capture. After the fork the child has its own copy,
        // so the check below sees calls made in the parent.
        static std::atomic<bool> parentCalledBack { false };
        TemporaryFolder parentFolder;
        TemporaryFolder childFolder;
        CrashReporter& reporter = CrashReporter::sharedReporter();
        reporter.setStorageDirectory(parentFolder.path());
        reporter.setCrashCallbacks([](const siginfo_t*, const ucontext_t*, void*) { parentCalledBack = true; }, nullptr);
        ASSERT_TRUE(reporter.enableCrashReporterAndReturnError(nullptr));

        auto result = runChild(childFolder.path(), [](const siginfo_t* info, const ucontext_t*, void*) {
            say(CrashReporter::sharedReporter().hasPendingCrashReport() && info && info->si_signo == SIGSEGV ? "stored" : "missing");
        }, segfault);
        // Exit code 3 from runChild ends up here, which is what a child that inherited an "already
        // enabled" state would give.
        ASSERT_TRUE(WIFSIGNALED(result.status)) << "the child could not enable its reporter: " << (WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1);
        EXPECT_EQ(WTERMSIG(result.status), SIGSEGV);
        EXPECT_EQ(result.written, "stored");
        EXPECT_LT(result.seconds, 3.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(parentCalledBack.load());
        EXPECT_FALSE(reporter.hasPendingCrashReport());
        Ref<NSError> error;
        EXPECT_FALSE(reporter.enableCrashReporterAndReturnError(&error)) << "still once per process";
    });
}

TEST(CrashReporter, AnUncaughtExceptionIsNamedInTheReport)
{
    TemporaryFolder folder;
    // A null callback is accepted and the report is stored all the same. The abort that
    // std::terminate leads to gives the SIGABRT below.
    auto result = runChild(folder.path(), nullptr, throwUncaught);
    EXPECT_TRUE(WIFSIGNALED(result.status));
    CrashReporter& reporter = CrashReporter::sharedReporter();
    reporter.setStorageDirectory(folder.path());
    auto report = CrashReport::parse(reporter.loadPendingCrashReportDataAndReturnError(nullptr).get());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->signalName, "SIGABRT");
    EXPECT_TRUE(report->hasException);
    // The readable type name is expected, not the mangled one, and the reason is the text of
    // what().
    EXPECT_EQ(report->exceptionName, "std::runtime_error");
    EXPECT_EQ(report->exceptionReason, "went wrong");
}
