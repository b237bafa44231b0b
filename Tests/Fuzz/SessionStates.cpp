// A runner's messages through the connection states as the state machine
// holds them: the first byte picks the state a connection is in (a fresh or
// resumed first handshake state, the second one for either protocol version,
// the idle state), the rest is up to eight newline-separated message texts.
// The connection then ends and the transport stops, so every input must leave
// the machine ended.
#include "FuzzSupport.h"

#include "BVAutomation.h"
#include "BVCrashReport.h"
#include "BVFHandshakeState1.h"
#include "BVFHandshakeState2.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"
#include "BVRemoteAutomationStateMachine.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIKit.h"
#include "UIPasteboard.h"

#include <filesystem>
#include <string>
#include <unistd.h>

// A transport that sends nowhere; stopping it is what the test does itself.
class FuzzSessionProvider : public NSObject, public BVRemoteAutomationProvider {
    OBJC_CLASS(FuzzSessionProvider, NSObject)
public:
    size_t sent { 0 };
    WeakPtr<NSObject> m_delegate;

    Ref<NSObject> connectionInfo() override { return nullptr; }
    int providerType() override { return BVRemoteAutomationProviderTypeSocketsServer; }
    bool keepsListeningAfterConnectionLoss() override { return true; }
    void start() override { }
    void stop(bool) override { }
    void stop(bool force, bool) override { stop(force); }
    void sendMessage(const std::string&) override { ++sent; }
    Ref<NSObject> delegate() override { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) override { m_delegate = delegate; }
    int providerMode() override { return BVRemoteAutomationProviderModeWiFi; }

    static void describe(objc::ClassBuilder<FuzzSessionProvider>& b) { b.adopts<BVRemoteAutomationProvider>(); }
};
OBJC_IMPLEMENT_CLASS(FuzzSessionProvider)

namespace {

constexpr size_t kMaxMessages = 8;

Ref<UIWindow>& window()
{
    static Ref<UIWindow> window;
    return window;
}

Ref<NSObject> initialState(uint8_t pick)
{
    switch (pick % 5) {
    case 0:
        return make<BVFHandshakeState1>();
    case 1:
        return make<BVFHandshakeState1>(BVSessionIdentity { "key", "agent-1", "m-1", "runner", (pick & 0x80) != 0 });
    case 2:
        return make<BVFHandshakeState2>(2, BVSessionIdentity { "key" }, nullptr);
    case 3:
        return make<BVFHandshakeState2>(3, BVSessionIdentity { "key", "agent-1", "m-1", "runner", (pick & 0x80) != 0 }, nullptr);
    default:
        return make<BVRemoteAutomationIdleInAppState>(3, "key", std::nullopt, false);
    }
}

// Lets queued work and the states' timers run: the virtual clock moves so a
// handshake time-out or a prescribed wait passes at once.
void settle()
{
    for (int turn = 0; turn < 40; ++turn) {
        bv_fuzz::clock().advance(0.25);
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.001);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    // A hand-off or a suspend must neither start a program nor end the fuzzer.
    static std::string pasteboardFolder = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "bv-fuzz-session-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            std::abort();
        return templ;
    }();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(pasteboardFolder, ignored);
    });
    UIPasteboard::setGeneralPasteboard(make<UIPasteboard>(pasteboardFolder + "/pasteboard"));
    UIApplication::sharedApplication()->setURLOpener([](const std::string&) { return false; });
    UIApplication::setTerminator([] { });

    Brevant::sharedBrevant()->setup();
    window() = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto label = make<UILabel>(CGRectMake(10, 20, 300, 30));
    label->setText(std::string("Title"));
    window()->addSubview(label.get());
    window()->makeKeyAndVisible();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto provider = make<FuzzSessionProvider>();
    auto machine = make<BVRemoteAutomationStateMachine>();
    machine->startWithProvider(provider.get(), initialState(data[0]).get());
    machine->remoteAutomationProviderEstablishedConnection(provider.get());

    std::string_view rest = bv_fuzz::text(data + 1, size - 1);
    for (size_t count = 0; count < kMaxMessages && !rest.empty() && machine->state(); ++count) {
        size_t end = rest.find('\n');
        std::string_view message = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        machine->remoteAutomationProvider(provider.get(), NSString::create(std::string(message)).get());
        settle();
    }

    if (machine->state())
        machine->remoteAutomationProviderConnectionEnded(provider.get());
    if (machine->state())
        machine->remoteAutomationProviderWillStop(provider.get());
    if (machine->state())
        machine->remoteAutomationProviderDidStop(provider.get());
    settle();
    // A command still running when its connection went away finishes first.
    bv_fuzz::spinMainLoopUntil([&] {
        settle();
        return !machine->state();
    });
    return 0;
}
