// Stands in for the companion runner app (see Companion.h):
//
//     VitrelloCompanion --runner URL [--shared-key K] [--cloud]
//                       [--agent-id ID --tester-id ID --message-id ID] [--screenshot]
//         leaves on the user's pasteboard the launch command that sends the
//         next start of the host app to a WebSocket runner. With --cloud the
//         URL is the lookup address (or a "wss" address whose lookup host the
//         agent chooses). The ids resume a session that was handed over: the
//         agent answers message ID of tester ID once accepted.
//     VitrelloCompanion --session FOLDER [--screenshot] -- PROGRAM [ARGUMENT ...]
//         starts the host app with the stand-in registered for "corvanta://"
//         in the data folder FOLDER, and ends with the session.
//     VitrelloCompanion --hand-off [--screenshot] URL -- PROGRAM [ARGUMENT ...]
//         what the registration runs when the agent hands a session over.
//
// --screenshot asks the resumed agent to answer with a screenshot.
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationProvider.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "Companion.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "NSURL.h"
#include "Runtime.h"
#include "UIPasteboard.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <spawn.h>

namespace {

constexpr const char* kCompanionUsage = "usage: VitrelloCompanion --runner URL [--shared-key K] [--cloud] [--agent-id ID --tester-id ID --message-id ID] [--screenshot]\n"
                                        "       VitrelloCompanion --session FOLDER [--screenshot] -- PROGRAM [ARGUMENT ...]\n"
                                        "       VitrelloCompanion --hand-off [--screenshot] URL -- PROGRAM [ARGUMENT ...]\n";

int refuse(const std::string& message)
{
    std::fprintf(stderr, "VitrelloCompanion: %s\n%s", message.c_str(), kCompanionUsage);
    return 2;
}

// The words of one call: options with values, flags, bare words, and the
// app command after "--".
struct Arguments {
    std::map<std::string, std::string> values;
    bool cloud { false };
    bool screenshot { false };
    bool help { false };
    std::vector<std::string> words;
    std::optional<companion::AppCommand> app;
    std::string error;
};

Arguments parse(const std::vector<std::string>& arguments)
{
    static const char* const valued[] = { "--runner", "--shared-key", "--agent-id", "--tester-id", "--message-id", "--session" };
    Arguments parsed;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            if (i + 1 >= arguments.size()) {
                parsed.error = "-- needs the app's program after it";
                return parsed;
            }
            parsed.app = companion::AppCommand { arguments[i + 1], std::vector<std::string>(arguments.begin() + i + 2, arguments.end()) };
            return parsed;
        }
        if (argument == "-h" || argument == "--help")
            parsed.help = true;
        else if (argument == "--cloud")
            parsed.cloud = true;
        else if (argument == "--screenshot")
            parsed.screenshot = true;
        else if (argument == "--hand-off")
            parsed.words.push_back(argument);
        else if (std::find(std::begin(valued), std::end(valued), argument) != std::end(valued)) {
            if (i + 1 >= arguments.size()) {
                parsed.error = argument + " needs a value";
                return parsed;
            }
            parsed.values[argument] = arguments[++i];
        } else if (argument.rfind("--", 0) != 0)
            parsed.words.push_back(argument);
        else {
            parsed.error = "unknown argument: " + argument;
            return parsed;
        }
    }
    return parsed;
}

int leaveLaunchCommand(Arguments& arguments)
{
    const std::string& runner = arguments.values["--runner"];
    Ref<NSURL> url = NSURL::URLWithString(runner);
    std::string scheme = url ? url->scheme() : std::string();
    bool webSocket = scheme == "ws" || scheme == "wss";
    if (!url || url->host().empty() || !(webSocket || (arguments.cloud && scheme == "https")))
        return refuse("--runner needs a ws:// or wss:// URL (or an https:// lookup address with --cloud): " + runner);

    companion::actAsCompanion();
    auto info = BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(url, arguments.cloud ? BVRemoteAutomationProviderModeCloud : BVRemoteAutomationProviderModeWiFi);
    auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(info, arguments.values["--shared-key"],
        arguments.values["--agent-id"], arguments.values["--tester-id"], arguments.values["--message-id"], nullptr);
    command->setTakeScreenshot(arguments.screenshot);
    command->writeToPasteboard();
    Ref<NSData> written = UIPasteboard::generalPasteboard()->dataForPasteboardType(BVCommandPasteboardType);
    if (!written || written->length() == 0) {
        std::fprintf(stderr, "VitrelloCompanion: the launch command could not be written to the pasteboard\n");
        return 1;
    }
    std::printf("VitrelloCompanion: the next start of the app within %g s dials %s (%s)\n", BVCommandMaximumAge, runner.c_str(), arguments.cloud ? "cloud lookup" : "Wi-Fi");
    return 0;
}

}

int companion::spawnApp(const AppCommand& app, char* const* environment, std::string* error)
{
    std::vector<std::string> arguments { app.program };
    arguments.insert(arguments.end(), app.arguments.begin(), app.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int failure = ::posix_spawn(&pid, app.program.c_str(), nullptr, &attributes, argv.data(), environment);
    posix_spawnattr_destroy(&attributes);
    if (failure) {
        *error = std::strerror(failure);
        return -1;
    }
    return pid;
}

std::optional<companion::ProcessStatus> companion::processStatus(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    // The name in parentheses may hold anything; the fields follow its end.
    size_t end = line.rfind(')');
    char state = 0;
    long parent = 0;
    if (end == std::string::npos || std::sscanf(line.c_str() + end + 1, " %c %ld", &state, &parent) != 2)
        return std::nullopt;
    return ProcessStatus { state, static_cast<pid_t>(parent) };
}

void companion::actAsCompanion()
{
    // The agent's lines are not this program's news; it says what it does itself.
    NSLogSetSink([](const std::string&) { });
    Runtime::load();
    NSBundle::setMainBundle(make<NSBundle>("/nonexistent",
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.corvanta") } })));
}

int main(int argc, char** argv)
{
    Arguments arguments = parse(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.help) {
        std::fputs(kCompanionUsage, stdout);
        return 0;
    }
    if (!arguments.error.empty())
        return refuse(arguments.error);

    bool handOff = !arguments.words.empty() && arguments.words.front() == "--hand-off";
    bool session = arguments.values.count("--session");
    bool runner = arguments.values.count("--runner");
    if (handOff + session + runner != 1)
        return refuse("say one of --runner, --session or --hand-off");
    if (runner) {
        if (arguments.app || !arguments.words.empty())
            return refuse("--runner takes no app command");
        return leaveLaunchCommand(arguments);
    }
    if (!arguments.app)
        return refuse("the app's program goes after --");
    if (session) {
        if (!arguments.words.empty() || arguments.cloud)
            return refuse("--session takes a folder, --screenshot and the app command");
        return companion::runSession(arguments.values["--session"], arguments.screenshot, *arguments.app);
    }
    if (arguments.words.size() != 2 || arguments.values.size() || arguments.cloud)
        return refuse("--hand-off takes the URL, --screenshot and the app command");
    return companion::handOff(arguments.words[1], arguments.screenshot, *arguments.app);
}
