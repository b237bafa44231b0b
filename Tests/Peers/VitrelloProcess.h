#pragma once

// Starts the host app as a process of its own on a free port, with HOME in a
// fresh folder (its pasteboard and crash reports stay there), and connects
// the tests' runner to it. The app is ended with SIGTERM when the holder goes.
// As a session, it is started the way scripts/run starts it: by the companion
// app's stand-in, registered for the hand-off in a data folder of its own.

#include "BVTestRunnerClient.h"
#include "TemporaryFolder.h"
#include "TestTime.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

class VitrelloProcess {
public:
    struct Session {
        // The stand-in's program.
        std::string companion;
        // A resumed session answers with a screenshot.
        bool screenshot { false };
    };

    // `prepareHome` runs before the start with the app's HOME (for what the
    // companion app leaves on its pasteboard).
    explicit VitrelloProcess(std::string program, std::vector<std::string> arguments = {}, const std::function<void(const std::string& home)>& prepareHome = {},
        std::optional<Session> session = std::nullopt)
        : m_port(BVTestRunnerClient::freePort())
        , m_program(program)
    {
        std::vector<std::string> argv { program, "--port", std::to_string(m_port) };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (session) {
            std::vector<std::string> companion { session->companion, "--session", m_folder.file("share") };
            if (session->screenshot)
                companion.push_back("--screenshot");
            companion.push_back("--");
            argv.insert(argv.begin(), companion.begin(), companion.end());
        }
        std::string log = m_folder.file("app.log");
        std::string home = m_folder.path();
        if (prepareHome)
            prepareHome(home);
        m_pid = ::fork();
        if (m_pid == 0) {
            int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::setenv("HOME", home.c_str(), 1);
            std::vector<char*> raw;
            for (auto& argument : argv)
                raw.push_back(argument.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
    }
    ~VitrelloProcess()
    {
        if (m_pid > 0 && !m_status)
            terminate();
    }
    VitrelloProcess(const VitrelloProcess&) = delete;
    VitrelloProcess& operator=(const VitrelloProcess&) = delete;

    // Polls `done` until it holds or the hang detector of `seconds` fires;
    // answers whether it held.
    static bool waitUntil(double seconds, const std::function<bool()>& done) { return bv_test::pollUntil(seconds, done); }

    uint16_t port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    const std::string& home() const { return m_folder.path(); }

    // The processes of `program` (the app's by default) that run with this
    // app's HOME: the app and whatever took over from it.
    std::vector<pid_t> processesOf(std::string program = {}) const
    {
        std::error_code failure;
        std::filesystem::path wanted = std::filesystem::canonical(program.empty() ? m_program : program, failure);
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc", failure)) {
            std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::error_code unreadable;
            if (std::filesystem::read_symlink(entry.path() / "exe", unreadable) != wanted || unreadable)
                continue;
            std::ifstream environment(entry.path() / "environ");
            std::string variable;
            while (std::getline(environment, variable, '\0')) {
                if (variable == "HOME=" + home()) {
                    found.push_back(static_cast<pid_t>(std::stol(name)));
                    break;
                }
            }
        }
        return found;
    }

    // A click through the X server at a point of the app's window. Tests
    // running side by side share one display, so the window is raised first
    // lest another app's window take the click.
    bool clickWindowAt(int x, int y) const
    {
        // A session's window is its app's, not the companion's.
        auto apps = processesOf();
        pid_t owner = apps.size() == 1 ? apps.front() : m_pid;
        std::string click = "timeout " + std::to_string(int(bv_test::hangLimitSeconds(20))) + " xdotool search --sync --onlyvisible --pid " + std::to_string(owner)
            + " | head -n 1 | xargs -I{} xdotool windowraise {} mousemove --window {} " + std::to_string(x) + " "
            + std::to_string(y) + " click 1";
        return std::system(click.c_str()) == 0;
    }
    bool started() const { return m_pid > 0; }

    // Connects `runner`, retrying while the app starts; answers whether it
    // got through before `seconds` passed or the app ended.
    bool connect(BVTestRunnerClient& runner, double seconds = 30)
    {
        bv_test::Deadline deadline(seconds);
        while (!deadline.passed()) {
            if (runner.connect(m_port))
                return true;
            if (exited())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Sends SIGTERM and waits for the end; answers the wait status, or
    // nothing when the app had to be killed.
    std::optional<int> terminate(double seconds = 20)
    {
        if (m_status)
            return m_status;
        ::kill(m_pid, SIGTERM);
        bv_test::Deadline deadline(seconds);
        while (!deadline.passed()) {
            if (exited())
                return m_status;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_killed = true;
        m_status = status;
        return std::nullopt;
    }

    // Waits for the app to end by itself; answers the wait status.
    std::optional<int> waitForExit(double seconds = 20)
    {
        waitUntil(seconds, [&] { return exited(); });
        return m_status;
    }

    bool exited()
    {
        if (m_status)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            return true;
        }
        return false;
    }

    std::string log() const
    {
        std::ifstream file(m_folder.file("app.log"));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    TemporaryFolder m_folder;
    uint16_t m_port;
    std::string m_program;
    pid_t m_pid { -1 };
    std::optional<int> m_status;
    bool m_killed { false };
};
