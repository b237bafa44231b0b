/*
 * Starts the agent inside the app and shuts it down. startup() takes a command from the pasteboard
 * or builds a server command, and hands it to the command runner. The runner first calls back into
 * this object, which sets up the library, settings and crash handling before the command acts. The
 * automation manager later uses the same object to have the TCP server started again.
 */
#include "BrevantPlugin.h"

#include "BVCrashManager.h"
#include "BVError.h"
#include "BVFHandshakeState1.h"
#include "BVLaunchRemoteAutomationServerCommand.h"
#include "BVPluginCommandRunner.h"
#include "BVPluginCrashHandler.h"
#include "BVPluginSettingsManager.h"
#include "BVRemoteAutomationManager.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "ProtocolSend.h"

#include <charconv>

OBJC_IMPLEMENT_CLASS(BrevantPlugin)

void BrevantPlugin::describe(objc::ClassBuilder<BrevantPlugin>& b)
{
    objc::adoptProtocol<BVCommandRunnerDelegate, &BVCommandRunnerDelegate::commandRunnerWillBeginExecutingCommand>(b);
    objc::adoptProtocol<BVRemoteAutomationManagerDelegate, &BVRemoteAutomationManagerDelegate::remoteAutomationManagerShouldRestartSocketsServer>(b);
}

BrevantPlugin* BrevantPlugin::sharedBrevantPlugin()
{
    // The reference is allocated once and never freed, so no destructor for it runs at process
    // exit.
    static Ref<BrevantPlugin>* instance = new Ref<BrevantPlugin>(make<BrevantPlugin>());
    return instance->get();
}

BrevantPlugin::BrevantPlugin()
    : m_commandRunner(make<BVPluginCommandRunner>())
{
    // The runner keeps its delegate weakly, so this object owning the runner makes no reference
    // cycle.
    m_commandRunner->setDelegate(this);
    // Without a delegate the manager's restart requests would reach nobody.
    BVRemoteAutomationManager::manager()->setDelegate(this);
}

BrevantPlugin::~BrevantPlugin() = default;

// Yields either the default port or one not below kMinimumPort. A missing value gives the default
// silently, an unusable one gives it with a log line.
uint16_t BrevantPlugin::socketsServerPortForInfoValue(NSObject* value)
{
    if (!value)
        return kDefaultPort;
    std::optional<uint32_t> number;
    if (auto* boxed = objc_cast<NSNumber>(value)) {
        number = static_cast<uint32_t>(boxed->longLongValue());
    } else if (auto* text = objc_cast<NSString>(value)) {
        std::string_view digits = text->UTF8String();
        while (!digits.empty() && digits.front() == ' ')
            digits.remove_prefix(1);
        while (!digits.empty() && digits.back() == ' ')
            digits.remove_suffix(1);
        uint32_t parsed = 0;
        // The whole text must be digits: " 8100 " is trimmed and parses to 8100, but "8100x" stops
        // early and "-1" fails at once, leaving number empty. A value too large for 32 bits also
        // fails.
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
            number = parsed;
    }
    uint16_t port = number ? static_cast<uint16_t>(*number & 0xFFFF) : 0;
    if (!number || port < kMinimumPort) {
        NSLog("CVSocketsPort must be > %i and < %i. Setting to default value of %i.", int(kMinimumPort), 65535, int(kDefaultPort));
        return kDefaultPort;
    }
    return port;
}

uint16_t BrevantPlugin::configuredSocketsServerPort()
{
    return socketsServerPortForInfoValue(NSBundle::mainBundle()->objectForInfoDictionaryKey("CVSocketsPort"));
}

void BrevantPlugin::startup()
{
    NSLog("BrevantPlugin - startup");
    NSLog("BrevantPlugin Version: %@", std::string(BrevantPluginVersion) + "." + std::to_string(BrevantPluginBuild));
    Ref<NSError> error;
    Ref<BVCommand> command = BVCommand::commandFromPasteboard(&error);
    NSLog("BrevantPlugin - startup command: %@", command.get());
    // Checked before the command itself, because a clipboard command that can't be read must end
    // startup. Otherwise the null command would lead to the server branch. Any other error without
    // a command does go there.
    if (error && error->domain() == BVErrorDomain && error->code() == BVErrorCodeUnableToDeserializeCommand) {
        NSLog("BrevantPlugin Unexpected error: Unable to deserialize clipboard command.");
        return;
    }
    if (command) {
        m_brevantState = Ref<NSMutableDictionary>(command->brevantState());
        // When the resumed session ends, the TCP server comes back on the
        // app's port rather than on the default one.
        BVRemoteAutomationManager::manager()->setSocketsServerPort(configuredSocketsServerPort());
    } else {
        NSLog("App starting normally...");
        uint16_t port = configuredSocketsServerPort();
        NSLog("Starting in sockets server mode... Port: %d", int(port));
        // The built command takes the same path through executeCommand() as a pasted one, so the
        // delegate's setup runs in both cases.
        command = BVLaunchRemoteAutomationServerCommand::initWithPort(port);
    }
    m_commandRunner->executeCommand(command.get());
}

void BrevantPlugin::shutdown()
{
    // Connections are told to stop while the subscribers are still registered; clearing them first
    // would hide from them anything reported during this call.
    BVRemoteAutomationManager::manager()->stopWithShutdown();
    Brevant::sharedBrevant()->clearSubscribers();
    NSLog("Shutdown completed...");
}

void BrevantPlugin::commandRunnerWillBeginExecutingCommand(NSObject*, NSObject* object)
{
    NSLog("Corvanta Extension initialized...");
    Brevant::sharedBrevant()->setup();
    auto settings = make<BVPluginSettingsManager>();
    BVSettingsManager::setDefaultManager(settings.get());
    // Filled here so that the settings are in place before the crash handler is installed.
    // executeCommand() applies the command's dictionary again after this callback.
    if (auto* command = objc_cast<BVCommand>(object))
        settings->setSettingsDictionary(command->settingsDictionary());
    Ref<NSError> error;
    // A failed install is only logged, and the command still runs.
    if (!BVCrashManager::defaultCrashManager()->installCrashHandler(make<BVPluginCrashHandler>().get(), &error))
        NSLog("Error: %@", error ? error->localizedDescription() : std::string());
}

void BrevantPlugin::remoteAutomationManagerShouldRestartSocketsServer(NSObject*, uint16_t port)
{
    // A new handshake state is made for each restart, so no ids or key from the ended session
    // carry over.
    BVRemoteAutomationManager::manager()->startSocketsServerWithPort(port, make<BVFHandshakeState1>().get());
}
