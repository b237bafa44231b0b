#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Helpers that run the current test again in a new process of this program,
// started from its beginning rather than forked, so that it shares nothing
// this process has set up: an enabled crash reporter, the X connection of its
// web views, hooks and registrations made once per process, threads. Whatever
// the test does before the call, the child does too.

// How a child ended, what it wrote to its pipe, and when it had ended.
struct FreshProcessResult {
    int status { 0 };
    std::string written;
    std::chrono::steady_clock::time_point ended;
};

// In the child, `body` runs with the write end of a pipe, and its answer is
// the child's exit status. `withoutVariables` are left out of the child's
// environment.
FreshProcessResult runInFreshProcess(const std::function<int(int out)>& body, const std::vector<std::string>& withoutVariables = {});

// In the child, `check` runs as the rest of the test, whose verdict (its
// tear-down included) is the child's; the test fails here when it failed
// there, and the child's output tells why.
void expectPassesInFreshProcess(const std::function<void()>& check, const std::vector<std::string>& withoutVariables = {});
