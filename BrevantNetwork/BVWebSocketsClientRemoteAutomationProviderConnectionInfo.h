#pragma once

#include "BVRemoteAutomationProviderConnectionInfo.h"
#include "NSURL.h"

#include <string>

class BVWebSocketsClientRemoteAutomationProvider;

// How to reach a WebSocket runner again: the address (the lookup address in
// cloud mode) and the mode travel in the archive ("serverUrl", "providerMode");
// the shared key does not (the launch command carries it).
class BVWebSocketsClientRemoteAutomationProviderConnectionInfo : public NSObject, public BVRemoteAutomationProviderConnectionInfo {
    OBJC_CLASS(BVWebSocketsClientRemoteAutomationProviderConnectionInfo, NSObject)
public:
    BVWebSocketsClientRemoteAutomationProviderConnectionInfo() = default;
    BVWebSocketsClientRemoteAutomationProviderConnectionInfo(Ref<NSURL> serverUrl, int providerMode)
        : m_serverUrl(std::move(serverUrl))
        , m_providerMode(providerMode)
    {
    }
    static Ref<BVWebSocketsClientRemoteAutomationProviderConnectionInfo> initWithServerUrl(Ref<NSURL> serverUrl, int providerMode)
    {
        return make<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>(std::move(serverUrl), providerMode);
    }

    NSURL* serverUrl() const { return m_serverUrl.get(); }
    void setServerUrl(Ref<NSURL> url) { m_serverUrl = std::move(url); }
    int providerMode() const { return m_providerMode; }
    void setProviderMode(int mode) { m_providerMode = mode; }
    std::string hackFixSharedKey() const override { return m_hackFixSharedKey; }
    void setHackFixSharedKey(std::string key) override { m_hackFixSharedKey = std::move(key); }

    // A new transport on this address and mode, with the shared key.
    Ref<BVWebSocketsClientRemoteAutomationProvider> makeProvider() const;
    Ref<NSObject> providerFromConnectionInfo() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVWebSocketsClientRemoteAutomationProviderConnectionInfo>& builder);

private:
    Ref<NSURL> m_serverUrl;
    int m_providerMode { 0 };
    std::string m_hackFixSharedKey;
};
