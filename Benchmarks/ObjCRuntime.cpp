// Message sends and key-value reads against a plain C++ virtual call.
#include "ClassBuilder.h"
#include "MessageSend.h"

#include <benchmark/benchmark.h>

namespace {

// OBJC_STRUCT below lists both fields, so a field added here has to be added to that list too.
struct Box {
    double x, y;
};

class BenchWidget : public NSObject {
    OBJC_CLASS(BenchWidget, NSObject)
public:
    // Virtual so that VirtualCall has a real dispatch to measure; BenchLeaf does not override it.
    virtual long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }
    bool isHidden() const { return m_hidden; }
    Box box() const { return { 1, 2 }; }
    // The sends and key reads below depend on these names: "tag" and "setTag:" are sent as
    // selectors, while "hidden" is a key whose getter goes by "isHidden".
    static void describe(objc::ClassBuilder<BenchWidget>& b)
    {
        b.property<&BenchWidget::tag, &BenchWidget::setTag>("tag");
        b.property<&BenchWidget::isHidden>("hidden", { .getter = "isHidden" });
        b.property<&BenchWidget::box>("box");
    }

private:
    long m_tag { 7 };
    bool m_hidden { false };
};

// Adds nothing of its own, so what the benchmarks ask of a leaf is inherited from BenchWidget.
class BenchLeaf : public BenchWidget {
    OBJC_CLASS(BenchLeaf, BenchWidget)
};

}

OBJC_STRUCT(Box, &Box::x, &Box::y)
OBJC_IMPLEMENT_CLASS(BenchWidget)
OBJC_IMPLEMENT_CLASS(BenchLeaf)

static void VirtualCall(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    BenchWidget* target = widget.get();
    for (auto _ : state) {
        // Makes the compiler assume the pointer may have changed, so it cannot settle the call's
        // target once and drop the vtable lookup from the loop.
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(target->tag());
    }
}
BENCHMARK(VirtualCall);

static void MsgSendGetter(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    NSObject* target = widget.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(msgSend<long>(target, "tag"_sel));
}
BENCHMARK(MsgSendGetter);

static void MsgSendSetter(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    NSObject* target = widget.get();
    // Incremented before each send, so the first one stores 1 and successive sends pass different
    // numbers.
    long value = 0;
    for (auto _ : state)
        msgSend(target, "setTag:"_sel, ++value);
}
BENCHMARK(MsgSendSetter);

static void ValueForKeyScalar(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    for (auto _ : state)
        benchmark::DoNotOptimize(widget->valueForKey("tag"));
}
BENCHMARK(ValueForKeyScalar);

static void ValueForKeyBoolean(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    for (auto _ : state)
        benchmark::DoNotOptimize(widget->valueForKey("hidden"));
}
BENCHMARK(ValueForKeyBoolean);

static void ValueForKeyStruct(benchmark::State& state)
{
    auto widget = make<BenchLeaf>();
    for (auto _ : state)
        benchmark::DoNotOptimize(widget->valueForKey("box"));
}
BENCHMARK(ValueForKeyStruct);
