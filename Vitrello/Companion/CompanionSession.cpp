// A session: the host app, started by the companion, and every relaunch of it
// after a hand-off. The stand-in that takes a hand-off is started by the
// desktop, detached from the app, and starts the next app itself; as the
// child subreaper of all of them, the session adopts each orphan, so it can
// wait for the last and pass an ending signal on to whoever runs.
#include "Companion.h"
#include "UIURLSchemeRegistry.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kScheme = "corvanta";
// After an ending signal, what still runs this long later is killed.
constexpr auto kStopTimeout = std::chrono::seconds(20);

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", failure)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = static_cast<pid_t>(std::stol(name));
        auto status = companion::processStatus(pid);
        if (status && status->parent == parent)
            children.push_back(pid);
    }
    return children;
}

std::string selfProgram()
{
    std::error_code failure;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::string() : self.string();
}

int exitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

}

int companion::runSession(const std::string& dataFolder, bool screenshot, const AppCommand& app)
{
    std::error_code failure;
    std::string folder = std::filesystem::absolute(dataFolder, failure).lexically_normal().string();
    // The registration outlives this process's working folder: absolute paths.
    std::string program = std::filesystem::absolute(app.program, failure).lexically_normal().string();
    std::string self = selfProgram();
    if (folder.empty() || program.empty() || self.empty()) {
        std::fprintf(stderr, "VitrelloCompanion: cannot name the session's folder or programs\n");
        return 1;
    }
    std::vector<std::string> handler { self, "--hand-off" };
    if (screenshot)
        handler.push_back("--screenshot");
    handler.insert(handler.end(), { "%u", "--", program });
    handler.insert(handler.end(), app.arguments.begin(), app.arguments.end());
    std::string error;
    if (!UIURLSchemeRegistry::registerHandler(folder, kScheme, handler, &error)) {
        std::fprintf(stderr, "VitrelloCompanion: cannot register for %s:// in %s: %s\n", kScheme, folder.c_str(), error.c_str());
        return 1;
    }
    ::setenv("XDG_DATA_DIRS", UIURLSchemeRegistry::dataFoldersWith(folder).c_str(), 1);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);

    // Signals are taken one at a time here; what is started gets them as usual.
    sigset_t handled;
    sigemptyset(&handled);
    for (int signal : { SIGCHLD, SIGINT, SIGTERM, SIGHUP })
        sigaddset(&handled, signal);
    sigprocmask(SIG_BLOCK, &handled, nullptr);
    std::string spawnFailure;
    bool started = spawnApp({ program, app.arguments }, environ, &spawnFailure) > 0;
    int status = 1;
    if (!started)
        std::fprintf(stderr, "VitrelloCompanion: cannot start %s: %s\n", program.c_str(), spawnFailure.c_str());

    // Until nothing of the session is left: reap, and once asked to end,
    // pass the signal on to each process as it turns up among the children.
    std::set<pid_t> signalled;
    int ending = 0;
    std::chrono::steady_clock::time_point endingSince;
    const timespec tick { 0, 100'000'000 };
    for (bool running = started; running;) {
        siginfo_t info {};
        int signal = sigtimedwait(&handled, &info, &tick);
        if (signal > 0 && signal != SIGCHLD && !ending) {
            ending = signal;
            endingSince = std::chrono::steady_clock::now();
        }
        for (;;) {
            int reaped = 0;
            pid_t pid = ::waitpid(-1, &reaped, WNOHANG);
            if (pid > 0) {
                status = exitCode(reaped);
                continue;
            }
            running = !(pid < 0 && errno == ECHILD);
            break;
        }
        if (!ending || !running)
            continue;
        bool overdue = std::chrono::steady_clock::now() - endingSince > kStopTimeout;
        for (pid_t child : childrenOf(::getpid())) {
            if (overdue)
                ::kill(child, SIGKILL);
            else if (signalled.insert(child).second)
                ::kill(child, ending);
        }
    }

    // The folders go only when nothing else was put in them.
    UIURLSchemeRegistry::unregisterHandler(folder, kScheme);
    std::filesystem::remove(folder + "/applications", failure);
    std::filesystem::remove(folder, failure);
    return status;
}
