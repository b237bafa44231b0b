#include "BVPendingHandOff.h"

#include "BVRemoteAutomationCommandState.h"

void BVPendingHandOff::prepare(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
    long protocolVersion)
{
    m_command = BVRemoteAutomationCommandState::launchCommandForMessage(provider, sharedKey, agentId, message, nullptr);
    BVRemoteAutomationCommandState::performSuspendStep(provider, protocolVersion);
}

void BVPendingHandOff::carryOut(const BVProviderRef& provider)
{
    if (Ref<BVLaunchForAutomationConnectionCommand> command = std::exchange(m_command, nullptr))
        BVRemoteAutomationCommandState::handOver(command.get(), provider);
}
