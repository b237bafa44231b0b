// Round trip of one small frame over loopback: through the TCP transport and
// the state machine (envelope parsed, reply built and framed), beside a bare
// framed echo on the same socket library. Both serve on the main queue, as the
// agent does; the client runs on the main thread and spins the loop while it
// waits. Counters p50_us and p99_us give the latency distribution. Beside
// them, in the same run: a command through the agent's idle and command
// states on a 100-view screen, and a connection's handshake up to idle.
#include "LoopbackClient.h"

#include "BVElementExistsDescriptor.h"
#include "BVFHandshakeState1.h"
#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "Brevant.h"
#include "BVAutomation.h"
#include "NSNotificationCenter.h"
#include "UIButton.h"
#include "UILabel.h"
#include "UIWindow.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "TCPSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Echoes every frame back as it came.
class BenchFrameEcho : public NSObject {
    OBJC_CLASS(BenchFrameEcho, NSObject)
public:
    std::vector<Ref<TCPSocket>> sockets;
    void didAccept(TCPSocket*, TCPSocket* socket)
    {
        sockets.emplace_back(socket);
        socket->readDataToLength(4, -1, 1);
    }
    void didRead(TCPSocket* socket, NSData* data, long tag)
    {
        if (tag == 1) {
            const uint8_t* b = data->byteData();
            socket->readDataToLength((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3], -1, 2);
            return;
        }
        socket->writeBytes(BVSocketsServerRemoteAutomationProvider::frameForMessage(std::string_view(reinterpret_cast<const char*>(data->bytes()), data->length())), -1, 0);
        socket->readDataToLength(4, -1, 1);
    }
    static void describe(objc::ClassBuilder<BenchFrameEcho>& b)
    {
        b.adoptsProtocol(TCPSocketDelegateProtocolName);
        b.method<&BenchFrameEcho::didAccept>("socket:didAcceptNewSocket:");
        b.method<&BenchFrameEcho::didRead>("socket:didReadData:withTag:");
    }
};
OBJC_IMPLEMENT_CLASS(BenchFrameEcho)

// Answers every command with a success payload.
class BenchReplyState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BenchReplyState, BVRemoteAutomationElevatedState)
public:
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage*, const BVProviderRef&, BVReply reply) override
    {
        reply(BVRemoteAutomationMessage::successPayloadWithParams());
        return itself();
    }
};
OBJC_IMPLEMENT_CLASS(BenchReplyState)

namespace {

constexpr const char* kRequest = R"({"id":"m1","fromId":"runner","toId":"agent","data":{"cmd":"ios.tap","params":{"query":[{"class":"UIButton"}]}}})";

void roundTrips(benchmark::State& state, LoopbackClient& client, const char* request = kRequest)
{
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    std::vector<double> latencies;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        client.sendFrame(request);
        auto deadline = start + std::chrono::seconds(5);
        while (client.staysQuiet(0) && std::chrono::steady_clock::now() < deadline)
            loop->runMode(NSDefaultRunLoopMode, 0);
        auto reply = client.readFrame();
        if (!reply) {
            state.SkipWithError("no reply");
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
}

void waitUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.001);
}

void BM_TcpRoundTrip_BareFramedEcho(benchmark::State& state)
{
    auto echo = make<BenchFrameEcho>();
    auto listener = make<TCPSocket>(echo.get(), TCPSocket::mainQueue());
    if (!listener->acceptOnInterface("127.0.0.1", 0)) {
        state.SkipWithError("cannot listen");
        return;
    }
    LoopbackClient client(listener->localPort());
    waitUntil([&] { return !echo->sockets.empty(); });
    roundTrips(state, client);
    client.close();
    listener->disconnect();
    waitUntil([] { return false; });
}
BENCHMARK(BM_TcpRoundTrip_BareFramedEcho)->UseRealTime();

void BM_TcpRoundTrip_TransportAndStateMachine(benchmark::State& state)
{
    // The transport logs every frame; the sink's cost is not what is measured.
    NSLogSink previous = NSLogSetSink([](const std::string&) { });
    auto machine = make<BVRemoteAutomationStateMachine>();
    auto transport = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    transport->setListenInterface("127.0.0.1");
    machine->startWithProvider(transport.get(), make<BenchReplyState>().get());
    LoopbackClient client(transport->localPort());
    waitUntil([&] { return transport->isClientConnected(); });
    roundTrips(state, client);
    client.close();
    machine->stop(false);
    waitUntil([&] { return !machine->isStarted(); });
    NSLogSetSink(previous);
}
BENCHMARK(BM_TcpRoundTrip_TransportAndStateMachine)->UseRealTime();


// Reads the next frame, turning the main loop while it is on its way.
std::optional<std::string> awaitFrame(LoopbackClient& client)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (client.staysQuiet(0) && std::chrono::steady_clock::now() < deadline)
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0);
    return client.readFrame();
}

constexpr const char* kElementExists = R"({"id":"m2","fromId":"runner","toId":"agent","data":{"cmd":"ios.elementExists","params":{"query":[{"class":"UIButton"}]}}})";

// "ios.elementExists" frame in to reply out through the idle and command
// states and the dispatcher, the button last among 100 views.
void BM_TcpRoundTrip_ElementExistsOn100Views(benchmark::State& state)
{
    NSLogSink previous = NSLogSetSink([](const std::string&) { });
    Brevant::sharedBrevant()->setup();
    Brevant::sharedBrevant()->automationService()->addAutomationHandlerMappings({ { "ios.elementExists", BVElementExistsDescriptor::staticClass() } }, -100);
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    for (int row = 0; row < 9; ++row) {
        auto container = make<UIView>(CGRectMake(0, row * 60, 320, 60));
        window->addSubview(container.get());
        for (int column = 0; column < 10; ++column)
            container->addSubview(make<UILabel>(CGRectMake(column * 32, 0, 30, 20)).get());
    }
    window->addSubview(make<UIButton>(CGRectMake(10, 540, 100, 20)).get());

    auto machine = make<BVRemoteAutomationStateMachine>();
    auto transport = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    transport->setListenInterface("127.0.0.1");
    machine->startWithProvider(transport.get(), make<BVRemoteAutomationIdleInAppState>(2, "", "agent", false).get());
    LoopbackClient client(transport->localPort());
    waitUntil([&] { return transport->isClientConnected(); });
    client.sendFrame(kElementExists);
    auto first = awaitFrame(client);
    if (!first || first->find("\"code\":100") == std::string::npos) {
        state.SkipWithError(("no success: " + first.value_or("no reply")).c_str());
    } else {
        roundTrips(state, client, kElementExists);
    }
    client.close();
    machine->stop(false);
    waitUntil([&] { return !machine->isStarted(); });
    window->setHidden(true);
    NSLogSetSink(previous);
}
BENCHMARK(BM_TcpRoundTrip_ElementExistsOn100Views)->UseRealTime();

// A runner connects and shakes hands until the connection rests in the idle
// state; a fresh server and machine for each, set up outside the timing.
void BM_TcpRoundTrip_ConnectAndHandshakeToIdle(benchmark::State& state)
{
    NSLogSink previous = NSLogSetSink([](const std::string&) { });
    bool established = false;
    auto token = NSNotificationCenter::defaultCenter()->addObserverForName(kBVRemoteAutomationConnectionEstablishedNotification, nullptr, nullptr,
        [&](NSNotification*) { established = true; });
    for (auto _ : state) {
        state.PauseTiming();
        auto machine = make<BVRemoteAutomationStateMachine>();
        auto transport = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
        transport->setListenInterface("127.0.0.1");
        machine->startWithProvider(transport.get(), make<BVFHandshakeState1>().get());
        established = false;
        state.ResumeTiming();

        LoopbackClient client(transport->localPort());
        client.sendFrame(R"({"id":"h1","fromId":"runner","toId":"agent","data":{"handshake":"hs_get_client_info","serverVersion":3}})");
        auto info = awaitFrame(client);
        client.sendFrame(R"({"id":"h2","fromId":"runner","toId":"agent","data":{"handshake":"hs_accepted","id":"agent"}})");
        waitUntil([&] { return established; });

        state.PauseTiming();
        if (!info || !established)
            state.SkipWithError("handshake did not reach idle");
        client.close();
        machine->stop(false);
        waitUntil([&] { return !machine->isStarted(); });
        state.ResumeTiming();
        if (!info || !established)
            break;
    }
    NSNotificationCenter::defaultCenter()->removeObserver(token.get());
    NSLogSetSink(previous);
}
BENCHMARK(BM_TcpRoundTrip_ConnectAndHandshakeToIdle)->UseRealTime()->Unit(benchmark::kMillisecond);

}
