#pragma once

#include "BVDescriptorGeneratedNotification.h"
#include "BVMessageStash.h"
#include "BVRemoteAutomationProviderDelegate.h"
#include "NSNotification.h"
#include "NSObject.h"
#include "ProtocolRef.h"

#include <string>
#include <string_view>

struct BVRemoteAutomationProvider;
struct BVRemoteAutomationState;

inline constexpr const char* kBVRemoteAutomationProviderModeChanged = "kBVRemoteAutomationProviderModeChanged";
inline constexpr const char* kBVRemoteAutomationProviderModeChanged_providerMode = "kBVRemoteAutomationProviderModeChanged_providerMode";

// Sits between a transport and the chain of connection states: hands every
// transport event and recording to the current state and makes the state it
// answers current. Runs on the main thread; a transition asked for from
// another thread is carried out on the main queue (see transitionToState).
// Owns the provider, the current state and the message stash; the delegate
// (the connection manager) is not owned.
class BVRemoteAutomationStateMachine : public NSObject, public BVRemoteAutomationProviderDelegate {
    OBJC_CLASS(BVRemoteAutomationStateMachine, NSObject)
public:
    // How long after the end the delegate hears of it.
    static constexpr double kDidStopReportDelay = 0.1;

    BVRemoteAutomationStateMachine();
    ~BVRemoteAutomationStateMachine() override;

    bool isStarted() const { return m_isStarted; }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }
    Ref<NSObject> provider() const { return m_provider.ref(); }
    Ref<NSObject> state() const { return m_state.ref(); }
    BVMessageStash* messageStash() const { return m_messageStash.get(); }

    // The initial state becomes current without begin and without a machine
    // reference. Then the stash starts, then the provider.
    void startWithProvider(NSObject* provider, NSObject* initialState);
    // Stops the stash and asks the provider to stop; the machine ends when the
    // current state answers the provider's did-stop with nil.
    void stop(bool force);
    // Ends the current state and begins `state`; nil ends the machine. Called
    // off the main thread, it is queued to the main queue and returns at once.
    void transitionToState(NSObject* state);
    // For a reply computed on another thread: on the main thread, first the
    // transition, then the message goes out through `provider` while
    // `connection` is still its open one, so the state change and what it
    // posts stay on main and precede the reply. Inline when called on the
    // main thread.
    void transitionToStateThenSendMessage(NSObject* state, const objc::ProtocolRef<BVRemoteAutomationProvider>& provider, std::string message, uint64_t connection);

    void remoteAutomationProviderEstablishedConnection(NSObject* provider) override;
    void remoteAutomationProvider(NSObject* provider, NSString* message) override;
    void remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    void remoteAutomationProviderConnectionFailed(NSObject* provider, int code) override;
    void remoteAutomationProviderWillStop(NSObject* provider) override;
    void remoteAutomationProviderDidStop(NSObject* provider) override;

    void descriptorGeneratedNotification(NSNotification* notification);

    // Received text for the log: typed text may be a secret and frames may be
    // huge, so only the first kLogExcerptLength bytes (whole UTF-8
    // characters) are kept, followed by the total size when cut.
    static constexpr size_t kLogExcerptLength = 300;
    static std::string logExcerpt(std::string_view text);

    static void describe(objc::ClassBuilder<BVRemoteAutomationStateMachine>& builder);

protected:
    void dealloc() override;

private:
    template<typename Event>
    void deliver(Event event);
    void transitionOnMain(NSObject* state);

    bool m_isStarted { false };
    WeakPtr<NSObject> m_delegate;
    objc::ProtocolRef<BVRemoteAutomationProvider> m_provider;
    objc::ProtocolRef<BVRemoteAutomationState> m_state;
    Ref<BVMessageStash> m_messageStash;
};
