#pragma once

#include "BVCommandRunnerDelegate.h"
#include "BVRemoteAutomationManagerDelegate.h"
#include "NSDictionary.h"

#include <cstdint>

class BVPluginCommandRunner;

inline constexpr const char* BrevantPluginVersion = "2.6.0";
inline constexpr int BrevantPluginBuild = 3;

// The agent's bootstrap: on launch and on each return to the foreground it
// resumes a connection handed back by the companion app or serves runners on
// the configured TCP port; on entering the background it stops. It is the
// connection manager's delegate, so the TCP server comes back after a
// WebSocket connection or a stop with disconnect.
class BrevantPlugin : public NSObject, public BVCommandRunnerDelegate, public BVRemoteAutomationManagerDelegate {
    OBJC_CLASS(BrevantPlugin, NSObject)
public:
    static constexpr uint16_t kDefaultPort = 8082;
    static constexpr uint16_t kMinimumPort = 5000;

    static BrevantPlugin* sharedBrevantPlugin();

    BrevantPlugin();
    ~BrevantPlugin() override;

    void startup();
    void shutdown();

    // The TCP port for the Info.plist value of "CVSocketsPort" (nil when
    // absent): a number by its low 16 bits, or a text of decimal digits; a
    // port below 5000 or any other kind of value gives 8082 with a warning.
    static uint16_t socketsServerPortForInfoValue(NSObject* value);
    // The Info.plist's "CVSocketsPort", as above.
    static uint16_t configuredSocketsServerPort();

    void commandRunnerWillBeginExecutingCommand(NSObject* runner, NSObject* command) override;
    void remoteAutomationManagerShouldRestartSocketsServer(NSObject* manager, uint16_t port) override;

    BVPluginCommandRunner* commandRunner() const { return m_commandRunner.get(); }
    NSMutableDictionary* brevantState() const { return m_brevantState.get(); }

    static void describe(objc::ClassBuilder<BrevantPlugin>& builder);

private:
    Ref<BVPluginCommandRunner> m_commandRunner;
    Ref<NSMutableDictionary> m_brevantState;
};
