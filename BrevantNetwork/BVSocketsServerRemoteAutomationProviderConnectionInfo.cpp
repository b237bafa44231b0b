#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"

#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSocketsServerRemoteAutomationProviderConnectionInfo)

void BVSocketsServerRemoteAutomationProviderConnectionInfo::describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProviderConnectionInfo>& b)
{
    b.adopts<NSCoding>();
    b.getter<&BVSocketsServerRemoteAutomationProviderConnectionInfo::port>("port");
    b.method<&BVSocketsServerRemoteAutomationProviderConnectionInfo::setPort>("setPort:");
    b.method<&BVSocketsServerRemoteAutomationProviderConnectionInfo::providerObjectFromConnectionInfo>("providerFromConnectionInfo");
    b.method<&BVSocketsServerRemoteAutomationProviderConnectionInfo::setHackFixSharedKey>("setHackFixSharedKey:");
}

Ref<BVSocketsServerRemoteAutomationProvider> BVSocketsServerRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo() const
{
    return BVSocketsServerRemoteAutomationProvider::initWithPort(static_cast<uint16_t>(static_cast<unsigned long>(m_port) & 0xFFFF));
}

Ref<NSObject> BVSocketsServerRemoteAutomationProviderConnectionInfo::providerObjectFromConnectionInfo() const
{
    return providerFromConnectionInfo();
}

void BVSocketsServerRemoteAutomationProviderConnectionInfo::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeInteger(m_port, "port");
}

bool BVSocketsServerRemoteAutomationProviderConnectionInfo::initWithCoder(NSCoder* coder)
{
    m_port = coder->decodeIntegerForKey("port");
    return true;
}
