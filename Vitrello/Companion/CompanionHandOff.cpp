// The companion's part of a hand-off: the agent left a launch command on the
// pasteboard, opened "corvanta://" and ends its app; the companion gives the
// command back with a fresh date and starts the app again, which then resumes
// the session with its runner.
#include "BVCrashReport.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "Companion.h"
#include "NSURL.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long the app that handed over may take to end, and its port to free.
constexpr auto kAppEndTimeout = std::chrono::seconds(30);
constexpr auto kPortTimeout = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

void say(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("VitrelloCompanion: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

template<typename Done>
bool waitUntil(std::chrono::steady_clock::duration limit, Done done)
{
    // The condition is tested before the clock, so one that comes true during the last sleep still
    // counts. The steady clock keeps the limit independent of changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

// Gone, or a zombie its parent has not reaped yet: either way it has ended.
bool hasEnded(pid_t pid)
{
    auto status = companion::processStatus(pid);
    return !status || status->state == 'Z' || status->state == 'X';
}

// Whether a listener could take `port` on every interface, as the agent's does.
bool portIsFree(long port)
{
    // With IPV6_V6ONLY off, one IPv6 socket covers IPv4 as well, so a single bind tests both.
    // SO_REUSEADDR lets connections left in TIME_WAIT pass, while a live listener still makes the
    // bind fail. The probe does not listen and is closed before the answer is returned, so it does
    // not hold the port itself.
    int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool free = false;
    if (fd >= 0) {
        int on = 1;
        int off = 0;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        sockaddr_in6 address {};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_any;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    } else if ((fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) >= 0) {
        // Reached where the system gives no IPv6 socket. If IPv4 fails too, the port counts as
        // taken and the caller waits until its limit.
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        address.sin_port = htons(static_cast<uint16_t>(port));
        free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return free;
}

// The environment the app handed over with, less what named its opening.
std::vector<char*> relaunchEnvironment()
{
    static const std::string_view dropped[] = { UIApplicationOpenerProcessEnvironmentKey, "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID" };
    // The pointers lead into the process's own environment, so it must not change between this
    // call and the start of the app.
    std::vector<char*> kept;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        // Whole names are compared, which is why the name ending in "_PID" has its own entry. An
        // entry without "=" is taken as a name in full.
        std::string_view name = variable.substr(0, variable.find('='));
        if (std::find(std::begin(dropped), std::end(dropped), name) == std::end(dropped))
            kept.push_back(*entry);
    }
    // The spawn call finds the end of the environment by this null.
    kept.push_back(nullptr);
    return kept;
}

std::string describeConnection(NSObject* info)
{
    if (auto* server = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(info))
        return "listens on port " + std::to_string(server->port());
    if (auto* client = objc_cast<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>(info))
        return std::string("dials ") + (client->serverUrl() ? client->serverUrl()->absoluteString() : std::string("nothing"));
    return "has no connection";
}

}

// Each failure returns 1 with a message and no app running. 0 means that the app was started, not
// that it has resumed the session.
int companion::handOff(const std::string& url, bool screenshot, const AppCommand& app)
{
    // Comes before the command is written, because the agent ignores a command that carries its
    // own identity.
    actAsCompanion();
    Ref<NSError> error;
    Ref<BVCommand> read = BVCommand::commandFromPasteboard(&error);
    // Three outcomes end here: an item that could not be read, a command of another class, and no
    // command at all. The message tells them apart by `error` and `read`.
    auto* received = objc_cast<BVLaunchForAutomationConnectionCommand>(read.get());
    if (!received) {
        say("opened with %s, but the pasteboard holds %s; the app is not started again", url.c_str(),
            error ? "an item that does not read as a launch command"
                  : read ? "a launch command that hands no session over"
                         : "no fresh launch command from the app");
        return 1;
    }

    // The app ends itself once the companion is open; its successor needs
    // the port it listens on, and must not meet it on the way out.
    if (const char* opener = std::getenv(UIApplicationOpenerProcessEnvironmentKey)) {
        // Text that is not a number gives 0, and the wait is skipped, as it is when the variable
        // is not set.
        pid_t pid = static_cast<pid_t>(std::atol(opener));
        if (pid > 0 && !waitUntil(kAppEndTimeout, [&] { return hasEnded(pid); })) {
            say("the app (pid %d) handed over but has not ended within %lld s; it is not started again", pid,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kAppEndTimeout).count()));
            return 1;
        }
    }
    // Only a connection that listens needs its port back; one that dials out goes straight on. The
    // app's end is awaited first, since until then it may hold the port itself.
    if (auto* server = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(received->connectionInfo())) {
        if (!waitUntil(kPortTimeout, [&] { return portIsFree(server->port()); })) {
            say("port %ld is still taken by another program; the app is not started again", server->port());
            return 1;
        }
    }

    // A new command is built from the received one's parts, which gives it a fresh date. The
    // screenshot flag comes from this call, not from the received command.
    auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(Ref<NSObject>(received->connectionInfo()),
        received->sharedKey(), received->agentId(), received->testerId(), received->testersMessageId(), Ref<BVCrashReport>(received->crashReport()));
    command->setTakeScreenshot(screenshot);
    command->setSettingsDictionary(Ref<NSDictionary>(received->settingsDictionary()));
    command->writeToPasteboard();
    // Reading the item back shows whether the write worked, before an app is started that would
    // find nothing to resume.
    Ref<NSData> written = UIPasteboard::generalPasteboard()->dataForPasteboardType(BVCommandPasteboardType);
    if (!written || written->length() == 0) {
        say("could not write the launch command back to the pasteboard; the app is not started again");
        return 1;
    }

    std::string failure;
    // The command is already on the pasteboard, since the app looks for it as it starts. The
    // temporary environment list lives until the end of this statement, so its data outlasts the
    // spawn call.
    pid_t pid = spawnApp(app, relaunchEnvironment().data(), &failure);
    if (pid < 0) {
        // Without this the command would stay behind, and a later start of the app while it is
        // still fresh could take over a session that was reported as failed.
        UIPasteboard::generalPasteboard()->removeItemsOfType(BVCommandPasteboardType);
        say("could not start %s again: %s", app.program.c_str(), failure.c_str());
        return 1;
    }
    // Nothing waits for the new app here; this process ends and leaves it running.
    say("took the session over%s; the app started again (pid %d) %s, and answers message \"%s\" of runner \"%s\" once it resumes", received->crashReport() ? " with a crash report" : "",
        pid, describeConnection(received->connectionInfo()).c_str(), received->testersMessageId().c_str(), received->testerId().c_str());
    return 0;
}
