#pragma once

#include "BVRemoteAutomationProviderDelegate.h"

#include <string>
#include <vector>

namespace test_doubles {

// A transport's delegate that records its events in order ("established",
// "message", "ended", "failed <code>", "willStop", "didStop") and the
// messages it received.
class ProviderEventLog : public NSObject, public BVRemoteAutomationProviderDelegate {
    OBJC_CLASS(ProviderEventLog, NSObject)
public:
    std::vector<std::string> events;
    std::vector<std::string> messages;

    size_t count(const std::string& event) const;
    // Some event starts with `prefix`.
    bool has(const std::string& prefix) const;

    void remoteAutomationProviderEstablishedConnection(NSObject* provider) override;
    void remoteAutomationProvider(NSObject* provider, NSString* message) override;
    void remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    void remoteAutomationProviderConnectionFailed(NSObject* provider, int code) override;
    void remoteAutomationProviderWillStop(NSObject* provider) override;
    void remoteAutomationProviderDidStop(NSObject* provider) override;

    static void describe(objc::ClassBuilder<ProviderEventLog>& builder);
};

}
