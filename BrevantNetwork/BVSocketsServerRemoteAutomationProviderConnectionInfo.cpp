#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"

#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSocketsServerRemoteAutomationProviderConnectionInfo)

void BVSocketsServerRemoteAutomationProviderConnectionInfo::describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProviderConnectionInfo>& b)
{
    b.getter<&BVSocketsServerRemoteAutomationProviderConnectionInfo::port>("port");
    b.method<&BVSocketsServerRemoteAutomationProviderConnectionInfo::setPort>("setPort:");
}

Ref<BVSocketsServerRemoteAutomationProvider> BVSocketsServerRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo() const
{
    return BVSocketsServerRemoteAutomationProvider::initWithPort(static_cast<uint16_t>(static_cast<unsigned long>(m_port) & 0xFFFF));
}
