/*
 * Reruns the current GoogleTest case in a second process spawned from the same executable, with an
 * environment variable telling the two sides apart. The parent finds it unset, spawns a child
 * whose filter names only this test, drains the pipe to end of file and then reaps the child. The
 * child passes through the same test body to the same call, finds the variable set and runs the
 * caller's function instead of spawning again.
 */
#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Set in the child: the descriptor of its pipe.
constexpr const char* kChildOutput = "BV_TEST_CHILD_OUTPUT";
constexpr int kChildOutputDescriptor = 3;

bool isLeftOut(std::string_view entry, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // The character after the name has to be '=', so leaving out "HOME" drops "HOME=/root" but
        // keeps "HOMEPAGE=x".
        if (entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=')
            return true;
    }
    return false;
}

// Starts this program for the current test alone and waits for it to end.
FreshProcessResult runAgain(const std::vector<std::string>& withoutVariables)
{
    FreshProcessResult result;
    result.status = -1;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    int fds[2];
    if (!test || ::pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no test to run again, or no pipe";
        return result;
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!isLeftOut(*entry, withoutVariables) && !isLeftOut(*entry, { kChildOutput }))
            environment.emplace_back(*entry);
    }
    environment.push_back(std::string(kChildOutput) + "=" + std::to_string(kChildOutputDescriptor));
    std::vector<char*> envp;
    // These pointers lead into the strings themselves, so `environment` must not change between
    // here and the spawn.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<char*> argv { program.data(), filter.data(), nullptr };

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's own descriptors close on exec; the duplicate made here does not, so the child
    // keeps just this write end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], kChildOutputDescriptor);
    // The child's output follows what this process printed so far.
    std::fflush(nullptr);
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        ADD_FAILURE() << "the child could not be started";
        return result;
    }
    char buffer[4096];
    ssize_t n;
    // Reading comes before waiting: a child that fills the pipe would block for ever if the parent
    // waited first. End of file needs the parent's own write end closed too.
    while ((n = ::read(fds[0], buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            result.written.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    result.ended = std::chrono::steady_clock::now();
    return result;
}

}

FreshProcessResult runInFreshProcess(const std::function<int(int out)>& body, const std::vector<std::string>& withoutVariables)
{
    if (const char* out = std::getenv(kChildOutput)) {
        int status = body(std::atoi(out));
        std::fflush(nullptr);
        ::_exit(status);
    }
    return runAgain(withoutVariables);
}

void expectPassesInFreshProcess(const std::function<void()>& check, const std::vector<std::string>& withoutVariables)
{
    if (std::getenv(kChildOutput)) {
        // Returning lets the test finish normally, so the child's exit status covers its tear-down
        // as well.
        check();
        return;
    }
    FreshProcessResult result = runAgain(withoutVariables);
    ASSERT_TRUE(WIFEXITED(result.status)) << "the child ended by signal " << (WIFSIGNALED(result.status) ? WTERMSIG(result.status) : 0);
    EXPECT_EQ(WEXITSTATUS(result.status), 0) << "see the child's output above";
}
