// The companion's stand-in as the desktop starts it for "corvanta://": what
// it gives back, and what it refuses, with a stand-in app that only notes
// how it was started.
#include "BVCommand.h"
#include "BVCrashReport.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVTestRunnerClient.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "TemporaryFolder.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. The opener process inherits the list whole, while
// handOff copies it entry by entry.
extern char** environ;

namespace {

// A file that cannot be opened gives an empty string, not an error; handOff relies on this while
// it polls for a marker not yet written.
std::string contentsOf(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class CompanionHandOff : public testing::Test {
protected:
    CompanionHandOff() { std::filesystem::create_directories(m_home.path() + "/Library/Pasteboards"); }

    struct Outcome {
        // The raw wait status, so an exit code needs WEXITSTATUS. It stays -1 if the spawn fails,
        // which passes neither for success nor for an exit with 1.
        int status { -1 };
        std::string said;
        // The app's arguments, one a line, when the stand-in started it.
        std::string started;
    };

    Ref<UIPasteboard> pasteboard() const { return make<UIPasteboard>(m_home.path() + "/Library/Pasteboards/general.plist"); }

    // The ASSERT inside returns from this helper only, so the calling test goes on after a failed
    // archive.
    void leave(Ref<NSObject> info, Ref<BVCrashReport> report = nullptr) const
    {
        auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(std::move(info), "key-1", "agent-7",
            "tester-3", "msg-42", std::move(report));
        Ref<NSError> error;
        Ref<NSData> archive = NSKeyedArchiver::archivedDataWithRootObject(command.get(), &error);
        ASSERT_TRUE(archive);
        pasteboard()->setData(archive.get(), BVCommandPasteboardType);
    }

    // Null means either that nothing lies on the pasteboard or that what lies there does not read
    // as this command class.
    Ref<BVLaunchForAutomationConnectionCommand> givenBack() const
    {
        Ref<NSData> data = pasteboard()->dataForPasteboardType(BVCommandPasteboardType);
        return data ? objc_cast<BVLaunchForAutomationConnectionCommand>(NSKeyedUnarchiver::unarchivedObjectOfClasses(BVCommand::archiveClasses(), data.get()))
                    : nullptr;
    }

    // The stand-in with this test's HOME, opened by `opener` (0: nobody named).
    Outcome handOff(pid_t opener, bool screenshot = false) const
    {
        std::string marker = m_home.file("started.txt");
        std::vector<std::string> arguments { VITRELLO_COMPANION, "--hand-off" };
        if (screenshot)
            arguments.push_back("--screenshot");
        // What follows "--" is the app's command line. sh -c takes the next argument as $0 and the
        // rest as $@, so the marker is the file written to, and "--port" and "8082" land in it as
        // "--port\n8082\n".
        arguments.insert(arguments.end(), { "corvanta://", "--", "/bin/sh", "-c", R"(printf '%s\n' "$@" > "$0")", marker, "--port", "8082" });
        std::vector<std::string> environment { "HOME=" + m_home.path() };
        if (opener)
            environment.push_back(std::string(UIApplicationOpenerProcessEnvironmentKey) + "=" + std::to_string(opener));
        // The inherited HOME and opener entries are dropped, so the values set above have no
        // rivals. With opener 0 the child sees no opener at all, even if the test itself was
        // started with one.
        for (char** entry = environ; *entry; ++entry) {
            std::string_view variable(*entry);
            if (variable.rfind("HOME=", 0) != 0 && variable.rfind(UIApplicationOpenerProcessEnvironmentKey, 0) != 0)
                environment.emplace_back(variable);
        }
        // These pointers reach into the strings of arguments and environment, so neither vector
        // may change from here until the spawn. Both lists must end in a null pointer.
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& variable : environment)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string said = m_home.file("said.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 is the child's standard error. Truncating keeps the text of an earlier run
        // in the same test out of this one.
        posix_spawn_file_actions_addopen(&actions, 2, said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome outcome;
        // posix_spawn reports failure by a nonzero return value and searches no PATH, so argv[0]
        // has to be a path.
        if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
            ::waitpid(pid, &outcome.status, 0);
        posix_spawn_file_actions_destroy(&actions);
        outcome.said = contentsOf(said);
        for (int i = 0; i < 250 && outcome.status == 0 && outcome.started.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            outcome.started = contentsOf(marker);
        }
        return outcome;
    }

    TemporaryFolder m_home;
};

TEST_F(CompanionHandOff, WhatIsNoLaunchCommandStartsNothing)
{
    struct Case {
        const char* name;
        // Null puts nothing down, so the run meets an empty pasteboard.
        const char* item;
        const char* said;
    };
    const Case cases[] = {
        { "nothing on the pasteboard", nullptr, "no fresh launch command from the app" },
        { "an item that is no archive", "not an archive", "an item that does not read as a launch command" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.item)
            pasteboard()->setData(NSData::dataUsingUTF8(c.item).get(), BVCommandPasteboardType);
        Outcome outcome = handOff(0);
        EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 1) << outcome.said;
        EXPECT_NE(outcome.said.find(c.said), std::string::npos) << outcome.said;
        EXPECT_NE(outcome.said.find("the app is not started again"), std::string::npos) << outcome.said;
        EXPECT_EQ(std::count(outcome.said.begin(), outcome.said.end(), '\n'), 1) << "one line: " << outcome.said;
        EXPECT_TRUE(outcome.started.empty());
        EXPECT_FALSE(pasteboard()->dataForPasteboardType(BVCommandPasteboardType)) << "read means consumed";
    }
}

// Once the app that opened it has ended, the command goes back with the
// stand-in as sender, a fresh date and everything else it carried, and the
// app starts again with its arguments.
TEST_F(CompanionHandOff, TheCommandGoesBackAndTheAppStartsAgainOnceTheOpenerEnded)
{
    auto report = make<BVCrashReport>();
    report->setUuid("4E3C2A10-0000-4000-8000-000000000001");
    report->setStringValue("Report Version:  104\n");
    // A taken port is refused, so this run needs one that nothing listens on.
    uint16_t port = BVTestRunnerClient::freePort();
    leave(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(port), report);

    pid_t opener = 0;
    char* sleeper[] = { const_cast<char*>("/bin/sleep"), const_cast<char*>("0.5"), nullptr };
    ASSERT_EQ(::posix_spawn(&opener, sleeper[0], nullptr, nullptr, sleeper, environ), 0);
    double before = NSDate::currentTimeIntervalSinceReferenceDate();
    Outcome outcome = handOff(opener, true);
    int openerStatus = 0;
    EXPECT_EQ(::waitpid(opener, &openerStatus, WNOHANG), opener) << "started again only after the opener ended";

    EXPECT_EQ(outcome.status, 0) << outcome.said;
    EXPECT_EQ(outcome.started, "--port\n8082\n") << outcome.said;
    EXPECT_NE(outcome.said.find("with a crash report"), std::string::npos) << outcome.said;
    auto command = givenBack();
    ASSERT_TRUE(command) << outcome.said;
    EXPECT_EQ(command->senderAppIdentifier(), "com.quorbel.corvanta");
    // The clock was read just after the opener's start, so slightly less than its 0.5 seconds
    // remain; 0.4 leaves room for that. A command sent back with its old date would lie before the
    // reading.
    EXPECT_GE(command->timestamp(), before + 0.4);
    auto* info = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(command->connectionInfo());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->port(), port);
    EXPECT_EQ(command->sharedKey(), "key-1");
    EXPECT_EQ(command->agentId(), "agent-7");
    EXPECT_EQ(command->testerId(), "tester-3");
    EXPECT_EQ(command->testersMessageId(), "msg-42");
    ASSERT_TRUE(command->crashReport());
    EXPECT_EQ(command->crashReport()->uuid(), "4E3C2A10-0000-4000-8000-000000000001");
    // This comes from the --screenshot argument, as leave sets no such thing.
    EXPECT_TRUE(command->takeScreenshot());
}

// A port that another program holds would leave the relaunched app deaf.
TEST_F(CompanionHandOff, APortStillTakenStartsNothing)
{
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed sin_port lets the kernel pick a free port at bind; getsockname then reads back
    // which one, in network byte order.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    uint16_t port = ntohs(address.sin_port);
    leave(make<BVSocketsServerRemoteAutomationProviderConnectionInfo>(port));

    Outcome outcome = handOff(0);
    ::close(holder);
    EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 1) << outcome.said;
    EXPECT_NE(outcome.said.find("port " + std::to_string(port) + " is still taken"), std::string::npos) << outcome.said;
    EXPECT_TRUE(outcome.started.empty());
    // Even a well-formed command is consumed when the hand-off is refused.
    EXPECT_FALSE(pasteboard()->dataForPasteboardType(BVCommandPasteboardType));
}

}
