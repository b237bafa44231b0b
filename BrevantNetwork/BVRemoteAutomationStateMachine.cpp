/*
 * Runs a runner connection as a chain of states. Transport events and recordings pass through
 * deliver to the current state, and its answer goes to transitionOnMain, which ends the old state
 * and begins the next. An empty answer ends the machine: the provider is detached, the stash stops
 * and the delegate hears of it after a delay. Transitions belong on the main thread, so requests
 * from other threads are queued there. Calls into states and the transport can release the
 * machine, hence the references held around them.
 */
#include "BVRemoteAutomationStateMachine.h"

#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationState.h"
#include "BVRemoteAutomationStateMachineDelegate.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "ProtocolSend.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationStateMachine)

void BVRemoteAutomationStateMachine::describe(objc::ClassBuilder<BVRemoteAutomationStateMachine>& b)
{
    using Delegate = BVRemoteAutomationProviderDelegate;
    // Transports reach the machine by selector through these entries, so an event left out here
    // would go unheard.
    objc::adoptProtocol<Delegate, &Delegate::remoteAutomationProviderEstablishedConnection, static_cast<void (Delegate::*)(NSObject*, NSString*)>(&Delegate::remoteAutomationProvider),
        &Delegate::remoteAutomationProviderConnectionEnded, &Delegate::remoteAutomationProviderConnectionFailed, &Delegate::remoteAutomationProviderWillStop,
        &Delegate::remoteAutomationProviderDidStop>(b);
    b.adoptsProtocol("BVRemoteAutomationStateMachine");
    b.getter<&BVRemoteAutomationStateMachine::isStarted>("isStarted");
    // The constructor registers this selector with the notification center, so the two names must
    // stay the same.
    b.method<&BVRemoteAutomationStateMachine::descriptorGeneratedNotification>("descriptorGeneratedNotification:");
}

BVRemoteAutomationStateMachine::BVRemoteAutomationStateMachine()
    : m_messageStash(make<BVMessageStash>())
{
    // The null object means posts from any sender are taken.
    NSNotificationCenter::defaultCenter()->addObserver(this, "descriptorGeneratedNotification:"_sel, BVDescriptorGeneratedNotificationName, nullptr);
}

void BVRemoteAutomationStateMachine::dealloc()
{
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    // The provider's slot no longer hands out this machine: a delegate it
    // still answers is another object's, which stays.
    if (m_provider && !m_provider->delegate())
        m_provider->setDelegate(nullptr);
    NSObject::dealloc();
}

// The stash may already have been stopped by stop() and again when the machine ended, so its stop
// has to bear repeated calls.
BVRemoteAutomationStateMachine::~BVRemoteAutomationStateMachine()
{
    if (m_messageStash)
        m_messageStash->stop();
}

// With a limit of 4 bytes, "abcé" (5 bytes) would be cut inside the last character; the cut moves
// back to 3 and the result is "abc... (5 bytes)". The byte tested is the first one left out, which
// exists because the text is longer than the limit.
std::string BVRemoteAutomationStateMachine::logExcerpt(std::string_view text)
{
    if (text.size() <= kLogExcerptLength)
        return std::string(text);
    size_t cut = kLogExcerptLength;
    // Back up to the start of a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

void BVRemoteAutomationStateMachine::startWithProvider(NSObject* provider, NSObject* initialState)
{
    if (m_isStarted) {
        NSLog("Error: Attempted to start state machine that was already started.");
        return;
    }
    // Empty for null and also for an object that does not adopt the protocol; both are refused
    // before anything has changed.
    objc::ProtocolRef<BVRemoteAutomationProvider> transport(provider);
    if (!transport) {
        NSLog("Error: Attempted to start state machine without a provider.");
        return;
    }
    KeepAlive keepAlive(this);
    // Observers hear the provider mode before the machine takes the provider and before the
    // transport starts.
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create(kBVRemoteAutomationProviderModeChanged_providerMode), NSNumber::numberWithInt(transport->providerMode()) } });
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationProviderModeChanged, nullptr, userInfo.get());
    // Delegate, state and stash are in place before the transport starts, because it may report an
    // event at once and deliver drops events while there is no state.
    m_provider = transport;
    transport->setDelegate(this);
    m_state = objc::ProtocolRef<BVRemoteAutomationState>(initialState);
    m_messageStash->start();
    transport->start();
    m_isStarted = true;
}

// Only asks the transport to stop. The machine counts as started until a state's empty answer, for
// example to did-stop, brings it to its end in transitionOnMain.
void BVRemoteAutomationStateMachine::stop(bool force)
{
    if (!m_isStarted) {
        NSLog("Error: Attempted to stop state machine that was already stopped.");
        return;
    }
    m_messageStash->stop();
    // The provider may report did-stop inside stop(), which ends the machine
    // and drops the provider: both stay alive until the call returns.
    KeepAlive keepAlive(this);
    if (auto transport = m_provider)
        transport->stop(force);
}

// On the main thread the change is complete on return; from another thread it is only queued, and
// the references keep machine and state alive until it runs.
void BVRemoteAutomationStateMachine::transitionToState(NSObject* state)
{
    if (!NSThread::isMainThread()) {
        dispatch_async(dispatch_get_main_queue(), [self = Ref<BVRemoteAutomationStateMachine>(this), state = Ref<NSObject>(state)] {
            self->transitionOnMain(state.get());
        });
        return;
    }
    transitionOnMain(state);
}

void BVRemoteAutomationStateMachine::transitionToStateThenSendMessage(NSObject* state, const BVProviderRef& provider, std::string message, uint64_t connection)
{
    // Both steps share one block so that the new state has begun before the message leaves and the
    // runner can answer it. The provider is captured, not read from the machine, so a last message
    // can still go out when the transition ends the machine. The connection number lets the
    // transport drop the message if another runner has connected meanwhile.
    auto work = [self = Ref<BVRemoteAutomationStateMachine>(this), state = Ref<NSObject>(state), provider, message = std::move(message), connection] {
        self->transitionOnMain(state.get());
        if (provider)
            provider->sendMessageOnConnection(message, connection);
    };
    if (NSThread::isMainThread())
        work();
    else
        dispatch_async(dispatch_get_main_queue(), std::move(work));
}

void BVRemoteAutomationStateMachine::transitionOnMain(NSObject* newState)
{
    // A state that answers itself stays without being ended and begun again. An ended machine
    // asked to end again also returns here, so its delegate is not told twice.
    if (m_state == newState)
        return;
    Ref<BVRemoteAutomationStateMachine> keepAlive(this);
    auto transport = m_provider;
    Ref<NSObject> provider = transport.ref();
    // The old state lives until its end has returned.
    auto old = std::exchange(m_state, nullptr);
    if (old) {
        // The state ends before it loses its machine, so it can still reach it while cleaning up.
        old->endStateWithAutomationProvider(transport);
        old->setMachine(nullptr);
    }
    objc::ProtocolRef<BVRemoteAutomationState> next(newState);
    if (newState && !next)
        NSLog("Error: %@ is not a connection state; the state machine ends.", newState);
    if (next) {
        // The state is current and knows its machine before it begins, because beginning may
        // already trigger a further transition. For the same reason nothing may follow that call
        // here but the return.
        m_state = next;
        next->setMachine(this);
        next->beginStateWithAutomationProvider(transport);
        return;
    }
    // The machine ends: detach the provider now, tell the delegate shortly.
    m_provider = nullptr;
    if (transport)
        transport->setDelegate(nullptr);
    m_isStarted = false;
    // A machine can end without stop() (a state gives up): its stash must not tick on.
    m_messageStash->stop();
    // The block holds machine and provider until the report is made. The delegate is looked up
    // only then, so one set during the delay gets the report.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(kDidStopReportDelay * NSEC_PER_SEC)), dispatch_get_main_queue(), [self = keepAlive, provider] {
        objc::send<&BVRemoteAutomationStateMachineDelegate::remoteAutomationStateMachineDidStop>(self->delegate(), self.get(), provider.get());
    });
}

// Common path of all events: `event` calls the matching method on the current state and returns
// its answer. Without a current state, before the start or after the end, the event is dropped.
template<typename Event>
void BVRemoteAutomationStateMachine::deliver(Event event)
{
    KeepAlive keepAlive(this);
    // The state lives until its answer has been acted on.
    auto state = m_state;
    if (!state)
        return;
    Ref<NSObject> next = event(state.get());
    transitionOnMain(next.get());
}

void BVRemoteAutomationStateMachine::remoteAutomationProviderEstablishedConnection(NSObject* provider)
{
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderEstablishedConnection:");
    // The state receives the transport that reported the event, not the one stored in the machine.
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProviderEstablishedConnection(BVProviderRef(provider)); });
}

void BVRemoteAutomationStateMachine::remoteAutomationProvider(NSObject* provider, NSString* message)
{
    // Only the log line is shortened and shows a null message as empty; the state gets the message
    // as it came, null included.
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProvider:receivedMessage: %@", logExcerpt(message ? message->UTF8String() : ""));
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProvider(BVProviderRef(provider), message); });
}

void BVRemoteAutomationStateMachine::remoteAutomationProviderConnectionEnded(NSObject* provider)
{
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionEnded:");
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProviderConnectionEnded(BVProviderRef(provider)); });
}

void BVRemoteAutomationStateMachine::remoteAutomationProviderConnectionFailed(NSObject* provider, int code)
{
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderConnectionFailed:");
    // The failure code goes to the state but is not in the log line above.
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProviderConnectionFailed(BVProviderRef(provider), code); });
}

void BVRemoteAutomationStateMachine::remoteAutomationProviderWillStop(NSObject* provider)
{
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderWillStop:");
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProviderWillStop(BVProviderRef(provider)); });
}

void BVRemoteAutomationStateMachine::remoteAutomationProviderDidStop(NSObject* provider)
{
    NSLog("BVRemoteAutomationStateMachine - remoteAutomationProviderDidStop:");
    deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProviderDidStop(BVProviderRef(provider)); });
}

void BVRemoteAutomationStateMachine::descriptorGeneratedNotification(NSNotification* notification)
{
    NSDictionary* userInfo = notification ? notification->userInfo() : nullptr;
    // Held by reference because the work may run after the notification is gone. A post without
    // user info still reaches the state, with both objects null.
    Ref<NSObject> descriptor(userInfo ? userInfo->objectForKey(BVDescriptorGeneratedDescriptorKey) : nullptr);
    Ref<NSObject> element(userInfo ? userInfo->objectForKey(BVDescriptorGeneratedElementKey) : nullptr);
    auto handle = [self = Ref<BVRemoteAutomationStateMachine>(this), descriptor, element] {
        // Read when the work runs, not when the recording was posted, so a queued recording sees
        // the provider of that moment.
        BVProviderRef provider = self->m_provider;
        self->deliver([&](BVRemoteAutomationState* state) { return state->remoteAutomationProvider(provider, descriptor.get(), element.get()); });
    };
    // Recording runs on main; a post from elsewhere is carried over there.
    if (NSThread::isMainThread())
        handle();
    else
        dispatch_async(dispatch_get_main_queue(), std::move(handle));
}
