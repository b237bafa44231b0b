// What the recording intake around sendEvent: costs a tap while nobody is
// subscribed: the began and ended events of one touch sent through the
// application to a button, plainly (intake:0), with the intake exchanged in
// and nobody observing its touches announcement (intake:1), and with the
// hub's overlay observing it and circling the touch as in the app
// (intake:2). "allocs" counts heap allocations per tap.
//
// What recording costs the main thread per touches event of a drag on a
// plain view: `events` events of one finger (began, moved, ended) sent
// through the application with the hub's translators and one subscriber,
// to the "notify.descriptorRecorded" text of its "ios.touches", as the idle
// state builds it. "event" is the time per touches event and "allocs" the
// heap allocations per event; recordDrag is the function to count
// instructions in (valgrind --tool=callgrind --toggle-collect='*recordDrag*').
#include "RecordingBenchmarkSupport.h"

#include "BVTranslation.h"
#include "BVTranslator.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "Clock.h"
#include "MessageSend.h"
#include "NSError.h"
#include "UIApplication.h"
#include "UIButton.h"
#include "UIEvent.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> s_allocations { 0 };

}

void* operator new(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// gcc sees free() meet a pointer from new; this program's new is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace {

BVTranslation* s_translation = nullptr;

// bvSendEvent:'s shape: the service before and after UIKit's dispatch.
void intakeSendEvent(NSObject* self, SEL, NSObject* event)
{
    BVTranslation* translation = s_translation;
    auto* touches = static_cast<UIEvent*>(event);
    translation->reportApplicationEvent(touches, BVEventOrderBeforeDispatch);
    msgSend(self, "benchmarkSendEvent:"_sel, event);
    translation->reportApplicationEvent(touches, BVEventOrderAfterDispatch);
}

void exchangeIntake()
{
    Class* application = UIApplication::staticClass();
    static const bool added = class_addMethod(application, "benchmarkSendEvent:"_sel, objc::imp(&intakeSendEvent), "v@:@");
    (void)added;
    objc::exchangeInstanceMethods(application, "sendEvent:"_sel, "benchmarkSendEvent:"_sel, nullptr);
}

void BM_SendEventTap(benchmark::State& state)
{
    bool withIntake = state.range(0) != 0;
    ManualClock clock;
    Clock::Scope scope(clock);
    auto standalone = make<BVTranslation>();
    s_translation = state.range(0) == 2 ? Brevant::sharedBrevant()->translationService() : standalone.get();
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto button = make<UIButton>(CGRectMake(20, 100, 200, 60));
    window->addSubview(button.get());
    if (withIntake)
        exchangeIntake();

    UIApplication* application = UIApplication::sharedApplication();
    UIEvent* event = application->touchesEvent();
    auto touch = make<UITouch>();
    CGPoint point = CGPointMake(100, 130);
    auto sendPhase = [&](UITouchPhase phase) {
        touch->setPhase(phase);
        touch->setTimestamp(clock.now());
        event->clearTouches();
        event->addTouch(touch.get(), false);
        application->sendEvent(event);
    };
    touch->setWindow(window.get());
    touch->setTapCount(1);
    touch->setLocationInWindow(point, true);
    touch->setView(window->hitTest(point, nullptr));
    long allocations = 0;
    for (auto _ : state) {
        long before = s_allocations.load(std::memory_order_relaxed);
        sendPhase(UITouchPhaseBegan);
        sendPhase(UITouchPhaseEnded);
        allocations += s_allocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);

    if (withIntake)
        exchangeIntake();
    window->setHidden(true);
    window->resignKeyWindow();
}
BENCHMARK(BM_SendEventTap)->ArgName("intake")->Arg(0)->Arg(1)->Arg(2);

}

namespace {

void BM_ReportEventOnly(benchmark::State& state)
{
    auto translation = make<BVTranslation>();
    UIEvent* event = UIApplication::sharedApplication()->touchesEvent();
    for (auto _ : state) {
        translation->reportApplicationEvent(event, 0);
        translation->reportApplicationEvent(event, 1);
    }
}
BENCHMARK(BM_ReportEventOnly);

}

namespace {

// One drag from began to ended, on the window's view at (40, 200).
[[gnu::noinline]] void recordDrag(UIWindow* window, const ManualClock& clock, int events)
{
    auto touch = make<UITouch>();
    CGPoint start = CGPointMake(40, 200);
    touch->setWindow(window);
    touch->setTapCount(1);
    touch->setLocationInWindow(start, true);
    touch->setView(window->hitTest(start, nullptr));
    recording_benchmark::send(touch.get(), UITouchPhaseBegan, clock.now());
    for (int i = 1; i < events - 1; ++i) {
        touch->setLocationInWindow(CGPointMake(40 + i % 200, 200 + i % 150 * 0.5), false);
        recording_benchmark::send(touch.get(), UITouchPhaseMoved, clock.now());
    }
    recording_benchmark::send(touch.get(), UITouchPhaseEnded, clock.now());
}

void BM_RecordedDrag(benchmark::State& state)
{
    int events = static_cast<int>(state.range(0));
    ManualClock clock;
    Clock::Scope scope(clock);
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto view = make<UIView>(CGRectMake(20, 100, 280, 300));
    window->addSubview(view.get());
    size_t textBytes = 0;
    long recorded = 0;
    recording_benchmark::Subscriber subscriber([&](const std::string& text) {
        textBytes = text.size();
        ++recorded;
    });

    long allocations = 0;
    for (auto _ : state) {
        long before = s_allocations.load(std::memory_order_relaxed);
        recordDrag(window.get(), clock, events);
        allocations += s_allocations.load(std::memory_order_relaxed) - before;
    }
    if (recorded != static_cast<long>(state.iterations()))
        state.SkipWithError("not every drag was recorded");
    state.counters["event"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / events, benchmark::Counter::kAvgIterations);
    state.counters["textBytes"] = static_cast<double>(textBytes);

    window->setHidden(true);
    window->resignKeyWindow();
}
BENCHMARK(BM_RecordedDrag)->ArgName("events")->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

}
