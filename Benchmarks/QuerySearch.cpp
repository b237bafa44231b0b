// One query step over a window of 5,000 views (target: at most 2 ms), and
// building the unique query of a deep view in a 1,000-view tree.
#include "BVApplication.h"
#include "BVBooleanValue.h"
#include "BVNumberValue.h"
#include "BVQuery.h"
#include "BVQueryBuilder.h"
#include "BVQueryStart.h"
#include "BVStringValue.h"
#include "BVValueFactory.h"
#include "UIControl.h"
#include "UIWindow.h"

#include <benchmark/benchmark.h>

namespace {

void installValueTypes()
{
    // The factory is shared and the library may run a benchmark function several times to settle
    // its iteration count, so the types are added just when no group is registered yet.
    if (BVValueFactory::factory()->sortedValueTypeGroupPriorityKeys().empty())
        BVValueFactory::factory()->addValueTypes({ BVStringValue::staticClass(), BVBooleanValue::staticClass(), BVNumberValue::staticClass() }, 1000);
}

// `count` views in rows of ten containers, with one control at the end.
Ref<UIWindow> makeScreen(int count, UIView** target)
{
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    UIView* row = nullptr;
    for (int i = 0; i < count - 1; ++i) {
        auto view = make<UIView>(CGRectMake(0, 0, 10, 10));
        view->setTag(i % 7);
        // For a count of 5,000, i runs to 4,998: 500 views become containers, and the last of
        // them, at 4,990, takes 8 plain views and then the control. A count below 2 would leave
        // row null when the control is added.
        if (i % 10 == 0) {
            window->addSubview(view.get());
            row = view.get();
        } else {
            row->addSubview(view.get());
        }
    }
    auto control = make<UIControl>(CGRectMake(0, 0, 10, 10));
    // Plain views with i % 7 == 3 carry this tag too, so the tag alone does not single the control
    // out.
    control->setTag(3);
    row->addSubview(control.get());
    *target = control.get();
    return window;
}

void QueryStepOver5000Views(benchmark::State& state)
{
    installValueTypes();
    UIView* target = nullptr;
    auto window = makeScreen(5000, &target);
    for (auto _ : state) {
        Ref<BVQuery> found = BVApplication::application()->find()->viewOfType(UIControl::staticClass());
        if (!found || found->view().get() != target)
            state.SkipWithError("wrong view");
        benchmark::DoNotOptimize(found);
    }
    // Undoes makeKeyAndVisible, so that a later run does not start with this window still key and
    // showing.
    window->setHidden(true);
    window->resignKeyWindow();
}
BENCHMARK(QueryStepOver5000Views)->Unit(benchmark::kMillisecond);

void UniqueQueryIn1000ViewTree(benchmark::State& state)
{
    installValueTypes();
    BVQueryBuilder::sharedBuilder()->setQueryBuilderIdentifiers({ { "UIView", { "tag" } } });
    UIView* target = nullptr;
    auto window = makeScreen(1000, &target);
    // A look-alike makes the builder climb and index.
    auto twin = make<UIControl>(CGRectMake(0, 0, 10, 10));
    // Class, frame and tag now all match the target, which sits one level deeper in the last row;
    // their place in the tree is what tells them apart.
    twin->setTag(3);
    window->addSubview(twin.get());
    for (auto _ : state) {
        Ref<BVQuery> query = BVQueryBuilder::sharedBuilder()->buildQueryForView(target);
        if (!query || query->view().get() != target)
            state.SkipWithError("wrong view");
        benchmark::DoNotOptimize(query);
    }
    // The builder is shared, so the identifiers set above would otherwise carry over into later
    // benchmarks.
    BVQueryBuilder::sharedBuilder()->setQueryBuilderIdentifiers({});
    window->setHidden(true);
    window->resignKeyWindow();
}
BENCHMARK(UniqueQueryIn1000ViewTree)->Unit(benchmark::kMillisecond);

}
