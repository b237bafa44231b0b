// The cost of synthesized touches apart from the prescribed waits (a virtual
// clock makes every run-loop step instant): the digitizer record of one event,
// and a whole 100-step drag and a tap dispatched through a window with a
// control and a pan recognizer.
#include "Clock.h"
#include "TactoHIDEvent.h"
#include "UIControl.h"
#include "UIPanGestureRecognizer.h"
#include "UITouch+TactoAdditions.h"
#include "UIView+TactoAdditions.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

namespace {

struct Scene {
    Scene()
    {
        window->makeKeyAndVisible();
        window->addSubview(target.get());
        target->addSubview(control.get());
        target->addGestureRecognizer(pan.get());
    }
    ~Scene()
    {
        window->setHidden(true);
        window->resignKeyWindow();
    }
    ManualClock clock;
    Clock::Scope scope { clock };
    Ref<UIWindow> window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    Ref<UIView> target = make<UIView>(CGRectMake(0, 100, 320, 300));
    Ref<UIControl> control = make<UIControl>(CGRectMake(20, 20, 100, 40));
    Ref<UIPanGestureRecognizer> pan = make<UIPanGestureRecognizer>();
};

void BM_HandEventForTwoTouches(benchmark::State& state)
{
    Scene scene;
    std::vector<Ref<UITouch>> touches { TactoAdditions::initAtPoint(CGPointMake(10, 10), scene.window.get(), nullptr),
        TactoAdditions::initAtPoint(CGPointMake(200, 300), scene.window.get(), nullptr) };
    for (auto _ : state)
        benchmark::DoNotOptimize(tacto_IOHIDEventWithTouches(touches).get());
}
BENCHMARK(BM_HandEventForTwoTouches);

void BM_Drag100Steps(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        TactoAdditions::dragFromPointToPoint(scene.target.get(), CGPointMake(150, 150), CGPointMake(150, 50), 100);
}
BENCHMARK(BM_Drag100Steps);

void BM_TapOnAControl(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        TactoAdditions::tapAtPoint(scene.control.get(), CGPointMake(50, 20));
}
BENCHMARK(BM_TapOnAControl);

}
