#pragma once

#include "BVRemoteAutomationProviderConnectionInfo.h"
#include "NSObject.h"

#include <string>

class BVSocketsServerRemoteAutomationProvider;

// How to reach this transport again: only the port travels in the archive
// (key "port"); the shared key is carried for the protocol's sake and unused.
class BVSocketsServerRemoteAutomationProviderConnectionInfo : public NSObject, public BVRemoteAutomationProviderConnectionInfo {
    OBJC_CLASS(BVSocketsServerRemoteAutomationProviderConnectionInfo, NSObject)
public:
    BVSocketsServerRemoteAutomationProviderConnectionInfo() = default;
    explicit BVSocketsServerRemoteAutomationProviderConnectionInfo(long port)
        : m_port(port)
    {
    }

    long port() const { return m_port; }
    void setPort(long port) { m_port = port; }
    std::string hackFixSharedKey() const override { return m_hackFixSharedKey; }
    void setHackFixSharedKey(std::string key) override { m_hackFixSharedKey = std::move(key); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    // A new transport on the low 16 bits of the port.
    Ref<BVSocketsServerRemoteAutomationProvider> makeProvider() const;
    Ref<NSObject> providerFromConnectionInfo() const override;

    static void describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProviderConnectionInfo>& builder);

private:
    long m_port { 0 };
    std::string m_hackFixSharedKey;
};
