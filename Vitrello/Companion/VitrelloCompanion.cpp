// Stands in for the companion runner app: it leaves on the user's pasteboard
// the launch command that sends the next start of the host app to a
// WebSocket runner, as the companion does before it opens the host app.
//
//     VitrelloCompanion --runner URL [--shared-key K] [--cloud]
//                       [--agent-id ID --tester-id ID --message-id ID [--screenshot]]
//
// With --cloud the URL is the lookup address (or a "wss" address whose lookup
// host is chosen by the agent). The ids resume a session that was handed
// over: the agent answers message ID of tester ID once accepted.
#include "BVCommand.h"
#include "BVCrashReport.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationProvider.h"
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "NSURL.h"
#include "Runtime.h"
#include "UIPasteboard.h"

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kCompanionUsage = "usage: VitrelloCompanion --runner URL [--shared-key K] [--cloud] [--agent-id ID --tester-id ID --message-id ID [--screenshot]]\n";

int refuse(const std::string& message)
{
    std::fprintf(stderr, "VitrelloCompanion: %s\n%s", message.c_str(), kCompanionUsage);
    return 2;
}

}

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::map<std::string, std::string> values;
    bool cloud = false;
    bool screenshot = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(kCompanionUsage, stdout);
            return 0;
        }
        if (argument == "--cloud") {
            cloud = true;
        } else if (argument == "--screenshot") {
            screenshot = true;
        } else if (argument == "--runner" || argument == "--shared-key" || argument == "--agent-id" || argument == "--tester-id" || argument == "--message-id") {
            if (i + 1 >= arguments.size())
                return refuse(argument + " needs a value");
            values[argument] = arguments[++i];
        } else {
            return refuse("unknown argument: " + argument);
        }
    }
    const std::string& runner = values["--runner"];
    if (runner.empty())
        return refuse("--runner is required");
    Ref<NSURL> url = NSURL::URLWithString(runner);
    std::string scheme = url ? url->scheme() : std::string();
    bool webSocket = scheme == "ws" || scheme == "wss";
    if (!url || url->host().empty() || !(webSocket || (cloud && scheme == "https")))
        return refuse("--runner needs a ws:// or wss:// URL (or an https:// lookup address with --cloud): " + runner);

    // The agent linked in here announces its hooks; they are not this program's news.
    NSLogSetSink([](const std::string&) { });
    Runtime::load();
    // The command's sender: an app other than the host, or the agent ignores it.
    NSBundle::setMainBundle(make<NSBundle>("/nonexistent",
        NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.corvanta") } })));
    auto info = BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithServerUrl(url, cloud ? BVRemoteAutomationProviderModeCloud : BVRemoteAutomationProviderModeWiFi);
    auto command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(info, values["--shared-key"], values["--agent-id"],
        values["--tester-id"], values["--message-id"], nullptr);
    command->setTakeScreenshot(screenshot);
    command->writeToPasteboard();
    Ref<NSData> written = UIPasteboard::generalPasteboard()->dataForPasteboardType(BVCommandPasteboardType);
    if (!written || written->length() == 0) {
        std::fprintf(stderr, "VitrelloCompanion: the launch command could not be written to the pasteboard\n");
        return 1;
    }
    std::printf("VitrelloCompanion: the next start of the app within %g s dials %s (%s)\n", BVCommandMaximumAge, runner.c_str(), cloud ? "cloud lookup" : "Wi-Fi");
    return 0;
}
