#pragma once

#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationMessage.h"
#include "BVRemoteAutomationProvider.h"

#include <optional>
#include <string>

// A hand-off to the companion app asked for by a close command: prepared when
// the command arrives, carried out once the runner's connection is gone, and
// passed from a command state back to its idle state meanwhile.
class BVPendingHandOff {
public:
    explicit operator bool() const { return bool(m_command); }
    BVLaunchForAutomationConnectionCommand* command() const { return m_command.get(); }

    // Makes the launch command for `message` and tells the runner side the
    // connection is about to go.
    void prepare(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
        long protocolVersion);
    // Opens the companion app with the prepared command, once; nothing when
    // none is prepared.
    void carryOut(const BVProviderRef& provider);

private:
    Ref<BVLaunchForAutomationConnectionCommand> m_command;
};
