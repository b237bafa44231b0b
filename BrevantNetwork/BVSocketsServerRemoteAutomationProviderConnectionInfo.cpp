/*
 * Archives the port of a socket server transport and builds a new transport from it. The port
 * stays a long in memory and in the archive, and is narrowed when a provider is made.
 */
#include "BVSocketsServerRemoteAutomationProviderConnectionInfo.h"

#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "ProtocolSend.h"

OBJC_IMPLEMENT_CLASS(BVSocketsServerRemoteAutomationProviderConnectionInfo)

void BVSocketsServerRemoteAutomationProviderConnectionInfo::describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProviderConnectionInfo>& b)
{
    objc::adoptProtocol<BVRemoteAutomationProviderConnectionInfo>(b);
    b.getter<&BVSocketsServerRemoteAutomationProviderConnectionInfo::port>("port");
    b.method<&BVSocketsServerRemoteAutomationProviderConnectionInfo::setPort>("setPort:");
}

Ref<BVSocketsServerRemoteAutomationProvider> BVSocketsServerRemoteAutomationProviderConnectionInfo::makeProvider() const
{
    // Masking keeps the value within a TCP port's 16 bits: 65616 becomes 80, and -1 becomes 65535.
    return BVSocketsServerRemoteAutomationProvider::initWithPort(static_cast<uint16_t>(static_cast<unsigned long>(m_port) & 0xFFFF));
}

Ref<NSObject> BVSocketsServerRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo() const
{
    return makeProvider();
}

void BVSocketsServerRemoteAutomationProviderConnectionInfo::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeInteger(m_port, "port");
}

bool BVSocketsServerRemoteAutomationProviderConnectionInfo::initWithCoder(NSCoder* coder)
{
    // Read back unmasked under the key that encodeWithCoder() writes; the two must stay the same.
    m_port = coder->decodeIntegerForKey("port");
    return true;
}
