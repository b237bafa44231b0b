/*
 * Archives a runner's address and mode and turns them back into a transport. Encoding and decoding
 * share two key strings, which must stay the same on both sides. A decoded object has an empty
 * shared key, so setHackFixSharedKey() has to run before makeProvider() copies the key into the
 * new transport.
 */
#include "BVWebSocketsClientRemoteAutomationProviderConnectionInfo.h"

#include "BVWebSocketsClientRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "ProtocolSend.h"

OBJC_IMPLEMENT_CLASS(BVWebSocketsClientRemoteAutomationProviderConnectionInfo)

void BVWebSocketsClientRemoteAutomationProviderConnectionInfo::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_serverUrl.get(), "serverUrl");
    coder->encodeInt32(m_providerMode, "providerMode");
}

bool BVWebSocketsClientRemoteAutomationProviderConnectionInfo::initWithCoder(NSCoder* coder)
{
    m_serverUrl = coder->decodeObjectOfClass<NSURL>("serverUrl");
    m_providerMode = coder->decodeInt32ForKey("providerMode");
    // Both fields are assigned before the coder is asked about failure, so after a false result
    // their values mean nothing.
    return !coder->hasFailed();
}

void BVWebSocketsClientRemoteAutomationProviderConnectionInfo::describe(objc::ClassBuilder<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>& builder)
{
    objc::adoptProtocol<BVRemoteAutomationProviderConnectionInfo>(builder);
    builder.getter<&BVWebSocketsClientRemoteAutomationProviderConnectionInfo::providerMode>("providerMode");
}

Ref<BVWebSocketsClientRemoteAutomationProvider> BVWebSocketsClientRemoteAutomationProviderConnectionInfo::makeProvider() const
{
    return BVWebSocketsClientRemoteAutomationProvider::initWithURL(m_serverUrl, m_providerMode, m_hackFixSharedKey);
}

Ref<NSObject> BVWebSocketsClientRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo() const
{
    return makeProvider();
}
