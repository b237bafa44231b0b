// Plays the companion app in the hand-off test: started through the URL
// scheme with the URL as its argument, it reads the launch command from the
// user's pasteboard and writes what it found to $HOME/companion-result.txt.
#include "BVCommand.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"
#include "NSBundle.h"
#include "Runtime.h"

#include <cstdlib>
#include <fstream>

int main(int argc, char** argv)
{
    Runtime::load();
    NSBundle::setMainBundle(make<NSBundle>("/nonexistent", NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("CFBundleIdentifier"), NSString::create("com.example.companion") } })));
    Ref<NSError> error;
    auto command = objc_cast<BVLaunchForAutomationConnectionCommand>(BVCommand::commandFromPasteboard(&error));
    std::string result;
    if (command) {
        auto* info = objc_cast<BVSocketsServerRemoteAutomationProviderConnectionInfo>(command->connectionInfo());
        result = std::string(argc > 1 ? argv[1] : "") + "|" + command->agentId() + "|" + command->testersMessageId() + "|" + (info ? std::to_string(info->port()) : "-");
    } else {
        result = error ? "error-" + std::to_string(error->code()) : "none";
    }
    const char* home = std::getenv("HOME");
    std::ofstream(std::string(home ? home : ".") + "/companion-result.txt") << result;
    return 0;
}
