#pragma once

#include "BVRemoteAutomationProvider.h"

namespace test_doubles {

// The common ground of the tests' transports: it starts and stops without
// a connection, sends nowhere and holds its delegate weakly. A server-kind
// transport keeps listening after a runner's connection is lost.
class TestProvider : public NSObject, public BVRemoteAutomationProvider {
    OBJC_CLASS(TestProvider, NSObject)
public:
    int type { BVRemoteAutomationProviderTypeSocketsServer };
    int mode { BVRemoteAutomationProviderModeWiFi };

    Ref<NSObject> connectionInfo() override { return nullptr; }
    int providerType() override { return type; }
    bool keepsListeningAfterConnectionLoss() override { return type == BVRemoteAutomationProviderTypeSocketsServer; }
    void start() override { }
    void stop(bool) override { }
    void stop(bool force, bool) override { stop(force); }
    void sendMessage(const std::string&) override { }
    Ref<NSObject> delegate() override { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) override { m_delegate = delegate; }
    int providerMode() override { return mode; }

    static void describe(objc::ClassBuilder<TestProvider>& builder);

private:
    WeakPtr<NSObject> m_delegate;
};

}
