#pragma once

#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationMessage.h"
#include "BVRemoteAutomationProvider.h"
#include "BVReply.h"

#include <optional>
#include <string>

class BVCrashReport;

// The answer to a close command or "coreApi.endExecution" when the companion
// app cannot be opened: the connection stays as it is.
inline constexpr const char* BVHandOffUnavailableReason = "Cannot hand the connection over: the companion app cannot be opened.";
inline constexpr const char* BVCompanionURLScheme = "corvanta";

// A hand-off of the connection to the companion app: prepared when a close
// command (or a crash) asks for it, carried out once the runner's connection
// is gone, and passed from a command state back to its idle state meanwhile.
class BVPendingHandOff {
public:
    // How long a hand-off after a last message over TCP waits for it to leave.
    static constexpr double kDrainTimeout = 2.0;

    explicit operator bool() const { return bool(m_command); }
    BVLaunchForAutomationConnectionCommand* command() const { return m_command.get(); }

    // A close command `message` asks for the hand-off: a repeat waits with the
    // first; without a companion app the runner is told and nothing changes.
    void request(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
        long protocolVersion, const BVReply& reply);
    // Makes the launch command that answers `message` after the relaunch and
    // tells the runner side the connection is about to go.
    void prepare(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
        long protocolVersion, BVCrashReport* crashReport = nullptr);
    // Opens the companion app with the prepared command, once, and ends this
    // app when it opened, after a last message has left. Answers whether it
    // opened; false when none is prepared.
    bool carryOut(const BVProviderRef& provider);

    // Whether the companion app's URL scheme can be opened at all.
    static bool isAvailable();
    // The suspend message over a transport that ends with its connection;
    // over a listening one (from version 3) before the runner's connection
    // is dropped, so a hand-off that cannot happen leaves the app reachable.
    static void performSuspendStep(const BVProviderRef& provider, long protocolVersion);

private:
    Ref<BVLaunchForAutomationConnectionCommand> m_command;
};
