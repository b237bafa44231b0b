#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVJSONCoder.h"

#include "ClassBuilder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

// A trivial command: one required parameter, read and echoed.
class BenchEchoHandler : public BVAutomationHandler {
    OBJC_CLASS(BenchEchoHandler, BVAutomationHandler)
public:
    static Ref<NSArray> requiredParams() { return NSArray::arrayWithObjects({ NSString::create("value") }); }
    void initWithJSONCoder(BVJSONCoder* coder) override
    {
        BVAutomationHandler::initWithJSONCoder(coder);
        m_value = coder->decodeIntegerForKey("value");
    }
    bool performOperation(nlohmann::json& outResult) override
    {
        outResult = buildSuccessResultWithCustomParams({ { "value", m_value } });
        return true;
    }
    static void describe(objc::ClassBuilder<BenchEchoHandler>& builder)
    {
        builder.classMethod<&BenchEchoHandler::requiredParams>("requiredParams");
    }

private:
    long m_value { 0 };
};
OBJC_IMPLEMENT_CLASS(BenchEchoHandler)

namespace {

const char* const kCommand = R"({"id": "8E1D0C2A-6B51-4F0B-9E43-2A7F8C1D5B10", "fromId": "runner-1", "toId": "agent", "data": {"cmd": "bench.echo", "params": {"value": 42, "screenshot": false}}})";

Ref<BVAutomation> makeAutomation()
{
    auto automation = make<BVAutomation>();
    // A realistic registry: a table of built-ins and an extension group before it.
    BVAutomation::HandlerMappings builtins;
    for (int i = 0; i < 30; ++i)
        builtins.emplace("ios.command" + std::to_string(i), BenchEchoHandler::staticClass());
    builtins.emplace("bench.echo", BenchEchoHandler::staticClass());
    automation->addAutomationHandlerMappings(std::move(builtins), 1000);
    automation->addAutomationHandlerMappings({ { "ios.automateWeb", BenchEchoHandler::staticClass() } }, 1000);
    return automation;
}

// Text in, reply text out, on the calling thread.
void BM_EnvelopeToReply(benchmark::State& state)
{
    auto automation = makeAutomation();
    for (auto _ : state) {
        auto message = BVRemoteAutomationMessage::messageWithJSONString(kCommand);
        nlohmann::json payload = automation->payloadForMessage(message.get());
        std::string reply = BVRemoteAutomationMessage::messageToId(message->fromId(), message->messageId(), std::move(payload))->stringValue();
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_EnvelopeToReply);

void BM_DispatchOnly(benchmark::State& state)
{
    auto automation = makeAutomation();
    auto message = BVRemoteAutomationMessage::messageWithJSONString(kCommand);
    for (auto _ : state)
        benchmark::DoNotOptimize(automation->payloadForMessage(message.get()));
}
BENCHMARK(BM_DispatchOnly);

// The same with the hop to the background queue and back, for comparison.
// The caller watches for the reply instead of sleeping on it, so the figure
// is the hop's own cost, not the time the kernel takes to wake the caller.
void BM_EnvelopeToReplyThroughBackgroundQueue(benchmark::State& state)
{
    auto automation = makeAutomation();
    for (auto _ : state) {
        std::atomic<bool> done { false };
        std::string reply;
        auto message = BVRemoteAutomationMessage::messageWithJSONString(kCommand);
        automation->handleMessage(BVReply(message, [&](BVRemoteAutomationMessage* command, const nlohmann::json& payload) {
            reply = BVRemoteAutomationMessage::messageToId(command->fromId(), command->messageId(), payload)->stringValue();
            done.store(true, std::memory_order_release);
        }));
        while (!done.load(std::memory_order_acquire))
            std::this_thread::yield();
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_EnvelopeToReplyThroughBackgroundQueue);

}
