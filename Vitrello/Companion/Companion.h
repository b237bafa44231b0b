#pragma once

// The companion runner app's stand-in, in its three roles: it leaves a launch
// command for the next start of the host app, it starts the host app as a
// session and stays until the session ends, and, opened through the
// "corvanta" URL scheme, it takes a hand-off from the agent and starts the
// host app again with the session's resume data.

#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace companion {

// The host app's program and arguments.
struct AppCommand {
    std::string program;
    std::vector<std::string> arguments;
};

// Starts the app with `environment`, no signal blocked and every signal's
// action the default, whatever this process had; -1 with `error` when it
// cannot start.
int spawnApp(const AppCommand& app, char* const* environment, std::string* error);

// A process's state letter and parent, from /proc; none when it is gone.
struct ProcessStatus {
    char state;
    pid_t parent;
};
std::optional<ProcessStatus> processStatus(pid_t pid);

// Identifies the stand-in as the sender of its launch commands (the agent
// ignores a command that it wrote itself) and quiets the agent linked into
// it, whose class-load hooks and operations log as they go.
void actAsCompanion();

// Registers the stand-in for "corvanta://" in `dataFolder`, starts the app
// with that folder first in XDG_DATA_DIRS and answers the exit status once
// the app, every relaunch of it and everything they started have ended.
// Signals that end the session reach all of them.
int runSession(const std::string& dataFolder, bool screenshot, const AppCommand& app);

// What the desktop runs for "corvanta://": takes the launch command the
// agent left, waits until the app that opened the URL has ended, writes the
// command back as the companion would and starts the app again.
int handOff(const std::string& url, bool screenshot, const AppCommand& app);

}
