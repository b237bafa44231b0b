// A tap recorded on a button among 500 views: from sendEvent: of the lifting
// finger to the "notify.descriptorRecorded" text built for one subscriber,
// with the hub's built-in translators. The touch's began event and the
// pause after dispatch lie outside the measured time.
#include "RecordingBenchmarkSupport.h"

#include "Clock.h"
#include "UIButton.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_RecordedButtonTap(benchmark::State& state)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    // 499 plain views in rows of a small grid, and the button on top.
    for (int i = 0; i < 499; ++i) {
        auto view = make<UIView>(CGRectMake((i % 20) * 16, 300 + (i / 20) * 10, 14, 8));
        view->setTag(i + 1);
        window->addSubview(view.get());
    }
    auto button = make<UIButton>(CGRectMake(20, 100, 200, 60));
    button->setTitle(std::string("Record"), UIControlStateNormal);
    window->addSubview(button.get());

    using Steady = std::chrono::steady_clock;
    Steady::time_point lifted;
    size_t textBytes = 0;
    long recorded = 0;
    recording_benchmark::Subscriber subscriber([&](const std::string& text) {
        state.SetIterationTime(std::chrono::duration<double>(Steady::now() - lifted).count());
        textBytes = text.size();
        ++recorded;
    });
    CGPoint point = CGPointMake(100, 130);
    for (auto _ : state) {
        auto touch = make<UITouch>();
        touch->setWindow(window.get());
        touch->setTapCount(1);
        touch->setLocationInWindow(point, true);
        touch->setView(window->hitTest(point, nullptr));
        recording_benchmark::send(touch.get(), UITouchPhaseBegan, clock.now());
        lifted = Steady::now();
        recording_benchmark::send(touch.get(), UITouchPhaseEnded, clock.now());
    }
    if (recorded != static_cast<long>(state.iterations()))
        state.SkipWithError("not every tap was recorded");
    state.counters["textBytes"] = static_cast<double>(textBytes);

    window->setHidden(true);
    window->resignKeyWindow();
}
BENCHMARK(BM_RecordedButtonTap)->UseManualTime()->Unit(benchmark::kMicrosecond);

}
