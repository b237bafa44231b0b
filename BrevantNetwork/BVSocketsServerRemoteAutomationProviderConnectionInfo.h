#pragma once

#include "NSCoder.h"
#include "NSObject.h"

#include <string>

class BVSocketsServerRemoteAutomationProvider;

// How to reach this transport again: only the port travels in the archive
// (key "port"); the shared key is carried for the protocol's sake and unused.
class BVSocketsServerRemoteAutomationProviderConnectionInfo : public NSObject, public NSCoding {
    OBJC_CLASS(BVSocketsServerRemoteAutomationProviderConnectionInfo, NSObject)
public:
    BVSocketsServerRemoteAutomationProviderConnectionInfo() = default;
    explicit BVSocketsServerRemoteAutomationProviderConnectionInfo(long port)
        : m_port(port)
    {
    }

    long port() const { return m_port; }
    void setPort(long port) { m_port = port; }
    const std::string& hackFixSharedKey() const { return m_hackFixSharedKey; }
    void setHackFixSharedKey(std::string key) { m_hackFixSharedKey = std::move(key); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    // A new transport on the low 16 bits of the port.
    Ref<BVSocketsServerRemoteAutomationProvider> providerFromConnectionInfo() const;
    // The same as "providerFromConnectionInfo" through the runtime, where the
    // kind of connection info is not known.
    Ref<NSObject> providerObjectFromConnectionInfo() const;

    static void describe(objc::ClassBuilder<BVSocketsServerRemoteAutomationProviderConnectionInfo>& builder);

private:
    long m_port { 0 };
    std::string m_hackFixSharedKey;
};
