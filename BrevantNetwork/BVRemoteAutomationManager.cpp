/*
 * Starts and stops the single connection that the state machine runs, and translates notifications
 * about it for the host. Each start is wrapped in a block that runs at once when the machine is
 * idle; otherwise it waits in m_reconnectionBlock while the machine is asked to stop. The
 * machine's did-stop report then either runs that block or, depending on the stop flags and the
 * transport, asks the delegate to restart the sockets server. Separately, connection and handshake
 * notifications arrive in handleNotification, which updates the status and posts errors.
 */
#include "BVRemoteAutomationManager.h"

#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationHandshakeState2.h"
#include "BVRemoteAutomationManagerDelegate.h"
#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationProviderConnectionInfo.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "BVWebSocketsClientRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "ProtocolRef.h"
#include "ProtocolSend.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationManager)

namespace {

// `found` tells a missing or non-numeric entry apart from a real 0, which matters for handshake
// failures, where 0 is a valid code.
long integerOf(NSDictionary* userInfo, const char* key, bool* found)
{
    auto* number = objc_cast<NSNumber>(userInfo ? userInfo->objectForKey(key) : nullptr);
    *found = number != nullptr;
    return number ? number->integerValue() : 0;
}

}

void BVRemoteAutomationManager::describe(objc::ClassBuilder<BVRemoteAutomationManager>& b)
{
    objc::adoptProtocol<BVRemoteAutomationStateMachineDelegate, &BVRemoteAutomationStateMachineDelegate::remoteAutomationStateMachineDidStop>(b);
    // The constructor registers this same selector with the notification center, so the two
    // strings must stay equal.
    b.method<&BVRemoteAutomationManager::handleNotification>("handleNotification:");
    b.method<&BVRemoteAutomationManager::startSocketsServerWithPort>("startSocketsServerWithPort:inState:");
    b.method<&BVRemoteAutomationManager::startWebSocketsClientWithUrl>("startWebSocketsClientWithUrl:sharedKey:providerMode:inState:");
    b.method<&BVRemoteAutomationManager::startWiFiClientWithURL>("startWiFiClientWithURL:sharedKey:inState:");
    b.method<&BVRemoteAutomationManager::startCloudClientWithURL>("startCloudClientWithURL:sharedKey:inState:");
    b.method<&BVRemoteAutomationManager::startWithConnectionInfo>("startWithConnectionInfo:inState:");
    b.getter<&BVRemoteAutomationManager::connectionStatus>("connectionStatus");
}

BVRemoteAutomationManager* BVRemoteAutomationManager::manager()
{
    // Lives until the process ends, exit included: late transport events may still reach it.
    static Ref<BVRemoteAutomationManager>* instance = new Ref<BVRemoteAutomationManager>(make<BVRemoteAutomationManager>());
    return instance->get();
}

BVRemoteAutomationManager::BVRemoteAutomationManager()
    : m_stateMachine(make<BVRemoteAutomationStateMachine>())
{
    m_stateMachine->setDelegate(this);
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    // A null object means the sender is not filtered: these notifications are handled whoever
    // posts them.
    for (const char* name : { kBVRemoteAutomationConnectionEstablishedNotification, kBVRemoteAutomationConnectionEndedNotification, kBVRemoteAutomationConnectionFailedNotification,
             kBVRemoteAutomationHandshakeFailedNotification })
        center->addObserver(this, "handleNotification:"_sel, name, nullptr);
}

BVRemoteAutomationManager::~BVRemoteAutomationManager() = default;

// Undoes both registrations of the constructor before the base class tears the object down. The
// shared instance from manager() never gets here, since its reference is never released.
void BVRemoteAutomationManager::dealloc()
{
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    m_stateMachine->setDelegate(nullptr);
    NSObject::dealloc();
}

void BVRemoteAutomationManager::startOrDefer(std::function<void()> start)
{
    if (!m_stateMachine->isStarted()) {
        start();
        return;
    }
    // Stored before the stop is requested, so a did-stop report that arrives during the call
    // already finds it. A block still waiting from an earlier start is overwritten.
    m_reconnectionBlock = std::move(start);
    // Goes to the machine directly, because the manager's own stop() would discard the block just
    // stored.
    m_stateMachine->stop(false);
}

void BVRemoteAutomationManager::startProvider(const BVProviderRef& provider, Ref<NSObject> state)
{
    // The stop flags belong to an earlier connection's stop, or to a stop
    // asked while nothing ran, which no did-stop report clears.
    m_willStopWithDisconnect = false;
    m_willStopWithShutdown = false;
    // The interface has to be set before the machine gets the provider; an empty string leaves the
    // provider's own choice in place.
    if (provider && !m_socketsServerInterface.empty())
        provider->setListenInterface(m_socketsServerInterface);
    m_stateMachine->startWithProvider(provider.object(), state.get());
}

void BVRemoteAutomationManager::startSocketsServerWithPort(uint16_t port, NSObject* state)
{
    // Recorded at once, even if the start is deferred, so a later restart request names the port
    // asked for last.
    m_socketsServerPort = port;
    // The block owns a reference to the state, which may have to outlive this call until the old
    // connection has stopped.
    startOrDefer([this, port, state = Ref<NSObject>(state)] {
        NSLog("Starting Sockets Server.");
        startProvider(BVProviderRef(BVSocketsServerRemoteAutomationProvider::initWithPort(port)), state);
    });
}

void BVRemoteAutomationManager::startWebSocketsClientWithUrl(NSURL* url, std::string sharedKey, int providerMode, NSObject* state)
{
    startOrDefer([this, url = Ref<NSURL>(url), sharedKey = std::move(sharedKey), providerMode, state = Ref<NSObject>(state)] {
        NSLog("Starting WebSockets Client.");
        startProvider(BVProviderRef(BVWebSocketsClientRemoteAutomationProvider::initWithURL(url, providerMode, sharedKey)), state);
        // Set only after startProvider returns, so a deferred start does not show "connecting"
        // while the old connection is still stopping.
        setConnectionStatus(BVRemoteAutomationConnectionStatusConnecting);
    });
}

void BVRemoteAutomationManager::startWiFiClientWithURL(NSURL* url, std::string sharedKey, NSObject* state)
{
    startWebSocketsClientWithUrl(url, std::move(sharedKey), BVRemoteAutomationProviderModeWiFi, state);
}

void BVRemoteAutomationManager::startCloudClientWithURL(NSURL* url, std::string sharedKey, NSObject* state)
{
    startWebSocketsClientWithUrl(url, std::move(sharedKey), BVRemoteAutomationProviderModeCloud, state);
}

void BVRemoteAutomationManager::startWithConnectionInfo(NSObject* connectionInfo, NSObject* state)
{
    startOrDefer([this, info = objc::ProtocolRef<BVRemoteAutomationProviderConnectionInfo>(connectionInfo), object = Ref<NSObject>(connectionInfo),
                     state = Ref<NSObject>(state)] {
        NSLog("Starting with ConnectionInfo.");
        // The provider is asked for when the block runs, not when the start was requested, so in
        // the deferred case none is created before the old connection has stopped.
        BVProviderRef provider(objc::send<&BVRemoteAutomationProviderConnectionInfo::providerFromConnectionInfo>(info));
        if (!provider) {
            NSLog("Error: %@ describes no transport; nothing is started.", object.get());
            return;
        }
        startProvider(provider, state);
    });
}

void BVRemoteAutomationManager::stop(bool force)
{
    // Cleared first, or the did-stop report would run the waiting block and open a new connection
    // right after this stop.
    m_reconnectionBlock = nullptr;
    m_stateMachine->stop(force);
}

void BVRemoteAutomationManager::stopWithShutdown()
{
    // Set before stopping, because the did-stop report reads it to decide against a restart.
    m_willStopWithShutdown = true;
    stop(false);
}

void BVRemoteAutomationManager::stopWithDisconnect()
{
    m_willStopWithDisconnect = true;
    stop(false);
}

// A waiting start comes first, whatever the flags say. Without one, shutdown outranks disconnect:
// with both flags set, the delegate is not asked for a restart.
void BVRemoteAutomationManager::remoteAutomationStateMachineDidStop(NSObject*, NSObject* provider)
{
    // Keeps the manager alive to the end of this method, even if the block or the delegate drops
    // the last other reference.
    KeepAlive keepAlive(this);
    // The member is emptied before the block runs, so a start requested from inside it can store
    // its own block without being wiped afterwards.
    if (auto start = std::exchange(m_reconnectionBlock, nullptr)) {
        start();
    } else if (!m_willStopWithShutdown) {
        BVProviderRef transport(provider);
        bool endedWithItsConnection = transport && !transport->keepsListeningAfterConnectionLoss();
        // A late report of an old transport never tears down a connection
        // that was started after it.
        if ((m_willStopWithDisconnect || endedWithItsConnection) && !m_stateMachine->isStarted())
            objc::send<&BVRemoteAutomationManagerDelegate::remoteAutomationManagerShouldRestartSocketsServer>(delegate(), this, m_socketsServerPort);
    }
    // The flags describe one stop only; left set, they would decide the outcome of the next one.
    m_willStopWithDisconnect = false;
    m_willStopWithShutdown = false;
}

void BVRemoteAutomationManager::setConnectionStatus(BVRemoteAutomationConnectionStatus status)
{
    // Stored before posting, so an observer that reads connectionStatus() sees the new value. The
    // notification goes out even when the status has not changed.
    m_connectionStatus = status;
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create("connectionStatus"), NSNumber::numberWith(static_cast<unsigned>(status)) } });
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionStatusChanged, this, userInfo.get());
}

void BVRemoteAutomationManager::postError(BVRemoteAutomationErrorCode code, const std::string& description)
{
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({
        { NSString::create("error"), NSNumber::numberWith(static_cast<unsigned>(code)) },
        { NSString::create("errorDescription"), NSString::create(description) },
    });
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationErrorOccurred, this, userInfo.get());
}

void BVRemoteAutomationManager::handleNotification(NSNotification* notification)
{
    if (!notification)
        return;
    std::string_view name = notification->name();
    NSDictionary* userInfo = notification->userInfo();
    bool found = false;
    // `name` is a string_view, so these comparisons go by the text and not by the address of the
    // constant.
    if (name == kBVRemoteAutomationConnectionEstablishedNotification) {
        setConnectionStatus(BVRemoteAutomationConnectionStatusConnected);
    } else if (name == kBVRemoteAutomationConnectionEndedNotification) {
        setConnectionStatus(BVRemoteAutomationConnectionStatusDisconnected);
    } else if (name == kBVRemoteAutomationConnectionFailedNotification) {
        setConnectionStatus(BVRemoteAutomationConnectionStatusDisconnected);
        long code = integerOf(userInfo, "error", &found);
        static constexpr BVRemoteAutomationErrorCode errors[] = { BVRemoteAutomationErrorConnectionRefused, BVRemoteAutomationErrorConnectionFailed,
            BVRemoteAutomationErrorHostUnreachable };
        // Codes here start at 1, hence the shift: 2 picks errors[1],
        // BVRemoteAutomationErrorConnectionFailed. A missing or out-of-range code still changes
        // the status but posts no error.
        if (found && code >= 1 && code <= 3)
            postError(errors[code - 1], "");
    } else if (name == kBVRemoteAutomationHandshakeFailedNotification) {
        long code = integerOf(userInfo, "error", &found);
        // Ordered by BVHandshakeFailureCode, not by the host-facing values: a runner code of 152
        // arrives as 3 and leaves as BVRemoteAutomationErrorHandshake152, which is 5. The status
        // is left to the connection notifications.
        static constexpr BVRemoteAutomationErrorCode errors[] = { BVRemoteAutomationErrorHandshake180, BVRemoteAutomationErrorHandshakeOther,
            BVRemoteAutomationErrorHandshake151, BVRemoteAutomationErrorHandshake152 };
        auto* description = objc_cast<NSString>(userInfo ? userInfo->objectForKey("errorDescription") : nullptr);
        if (found && code >= 0 && code <= 3)
            postError(errors[code], description ? description->UTF8String() : "");
    }
}
