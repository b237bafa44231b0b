// Round trip of one small message over a loopback WebSocket, to compare with
// TcpRoundTrip: through the WebSocket transport and the state machine (the
// runner's text frame parsed, the reply built and sent as a text frame),
// beside a bare echo through the WebSocket client alone. The server runs on a
// thread of its own; the agent side serves on the main queue and the main
// thread spins the loop while it waits. Counters p50_us and p99_us give the
// latency distribution.
//
// Each round trip is timed by the side that starts it: the bare echo on the
// main thread, which sends and reads the answer; a round trip the runner
// starts on the server's thread, from its write to the answer's arrival, as a
// runner in a process of its own sees it. The main thread's hand-over of the
// runner's request to the server's thread is the benchmark's, not the agent's.
#include "BeastTestServers.h"

#include "BVRemoteAutomationElevatedState.h"
#include "BVRemoteAutomationStateMachine.h"
#include "BVWebSocketsClientRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSURLRequest.h"
#include "WebSocket.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

// Counts the echoes that come back; with `echoes` set, sends every text
// message back as it came, as the agent's side of a bare round trip that the
// runner starts.
class BenchEchoCounter : public NSObject {
    OBJC_CLASS(BenchEchoCounter, NSObject)
public:
    size_t opened { 0 };
    size_t received { 0 };
    bool echoes { false };
    void didOpen(WebSocket*) { ++opened; }
    void didReceive(WebSocket* socket, NSObject* message)
    {
        ++received;
        if (auto* text = objc_cast<NSString>(message); text && echoes)
            socket->send(text->UTF8String());
    }
    static void describe(objc::ClassBuilder<BenchEchoCounter>& b)
    {
        b.adoptsProtocol(WebSocketDelegate::protocolName());
        b.method<&BenchEchoCounter::didOpen>("webSocketDidOpen:");
        b.method<&BenchEchoCounter::didReceive>("webSocket:didReceiveMessage:");
    }
};
OBJC_IMPLEMENT_CLASS(BenchEchoCounter)

// Answers every command with a success payload.
class WebSocketBenchReplyState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(WebSocketBenchReplyState, BVRemoteAutomationElevatedState)
public:
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage*, const BVProviderRef&, BVReply reply) override
    {
        reply(BVRemoteAutomationMessage::successPayloadWithParams());
        return itself();
    }
};
OBJC_IMPLEMENT_CLASS(WebSocketBenchReplyState)

namespace {

constexpr const char* kRequest = R"({"id":"m1","fromId":"runner","toId":"agent","data":{"cmd":"ios.tap","params":{"query":[{"class":"UIButton"}]}}})";

bool spinUntil(const std::function<bool()>& done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0);
    }
    return true;
}

// `send` starts one round trip; `arrived(n)` tells when the n-th answer is in;
// `timed`, when given, tells how long it took as the server saw it.
void roundTrips(benchmark::State& state, const std::function<void()>& send, const std::function<bool(size_t)>& arrived,
    const std::function<double()>& timed = nullptr)
{
    std::vector<double> latencies;
    size_t count = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        send();
        ++count;
        if (!spinUntil([&] { return arrived(count); })) {
            state.SkipWithError("no reply");
            break;
        }
        latencies.push_back(timed ? timed() : std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
}

// A client on `url` reporting to `counter`, once open; nil (the run skipped) otherwise.
Ref<WebSocket> openBenchSocket(benchmark::State& state, const std::string& url, BenchEchoCounter* counter)
{
    auto socket = WebSocket::initWithURLRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(url)), { BVWebSocketsClientRemoteAutomationProvider::kSubprotocol });
    socket->setDelegate(counter);
    socket->open();
    if (!spinUntil([&] { return counter->opened == 1; })) {
        state.SkipWithError("cannot connect");
        return nullptr;
    }
    return socket;
}

void BM_WebSocketRoundTrip_BareEcho(benchmark::State& state)
{
    beasttest::TestWebSocketServer::Options options;
    options.echo = true;
    beasttest::TestWebSocketServer server(options);
    auto counter = make<BenchEchoCounter>();
    Ref<WebSocket> socket = openBenchSocket(state, server.url(), counter.get());
    if (!socket)
        return;
    roundTrips(state, [&] { socket->send(kRequest); }, [&](size_t count) { return counter->received >= count; });
    socket->close();
    spinUntil([&] { return socket->readyState() == WebSocketClosed; });
}
BENCHMARK(BM_WebSocketRoundTrip_BareEcho)->UseRealTime();

// The same round trip as the transport's below, started by the runner: the
// runner's server sends, the client echoes from the main queue, the server
// reads the echo. Only the transport and the state machine differ.
void BM_WebSocketRoundTrip_BareEchoRunnerFirst(benchmark::State& state)
{
    beasttest::TestWebSocketServer runner;
    auto counter = make<BenchEchoCounter>();
    counter->echoes = true;
    Ref<WebSocket> socket = openBenchSocket(state, runner.url(), counter.get());
    if (!socket)
        return;
    roundTrips(
        state, [&] { runner.sendText(kRequest); }, [&](size_t count) { return runner.messageCount() >= count; }, [&] { return runner.lastExchangeMicroseconds(); });
    socket->close();
    spinUntil([&] { return socket->readyState() == WebSocketClosed; });
}
BENCHMARK(BM_WebSocketRoundTrip_BareEchoRunnerFirst)->UseRealTime();

void BM_WebSocketRoundTrip_TransportAndStateMachine(benchmark::State& state)
{
    // The transport logs every message; the sink's cost is not what is measured.
    NSLogSink previous = NSLogSetSink([](const std::string&) { });
    beasttest::TestWebSocketServer runner;
    auto machine = make<BVRemoteAutomationStateMachine>();
    auto transport = BVWebSocketsClientRemoteAutomationProvider::initWithURL(NSURL::URLWithString(runner.url()), BVRemoteAutomationProviderModeWiFi);
    machine->startWithProvider(transport.get(), make<WebSocketBenchReplyState>().get());
    if (!spinUntil([&] { return runner.connections() == 1; })) {
        state.SkipWithError("cannot connect");
    } else {
        roundTrips(
            state, [&] { runner.sendText(kRequest); }, [&](size_t count) { return runner.messageCount() >= count; }, [&] { return runner.lastExchangeMicroseconds(); });
    }
    machine->stop(false);
    spinUntil([&] { return !machine->isStarted(); });
    NSLogSetSink(previous);
}
BENCHMARK(BM_WebSocketRoundTrip_TransportAndStateMachine)->UseRealTime();

}
