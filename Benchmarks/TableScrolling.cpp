// Scrolling a table by one screen and back, at 100 and at 100,000 rows: the
// cost should not depend on the row count (target: within 1.5×), and neither
// should the cells held (only rows on screen have cells, reused by
// identifier).
#include "ClassBuilder.h"
#include "NSString.h"
#include "UITableView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class BenchTableSource : public NSObject {
    OBJC_CLASS(BenchTableSource, NSObject)
public:
    NSInteger count = 0;
    NSInteger cellsMade = 0;

    NSInteger rows(NSObject*, NSInteger) { return count; }
    Ref<NSObject> cell(NSObject* table, NSObject* indexPath)
    {
        Ref<UITableViewCell> cell = static_cast<UITableView*>(table)->dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            ++cellsMade;
            cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "Row");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        }
        cell->textLabel()->setText("Row " + std::to_string(static_cast<NSIndexPath*>(indexPath)->row()));
        return cell;
    }

    static void describe(objc::ClassBuilder<BenchTableSource>& b)
    {
        b.method<&BenchTableSource::rows>("tableView:numberOfRowsInSection:");
        b.method<&BenchTableSource::cell>("tableView:cellForRowAtIndexPath:");
    }
};
OBJC_IMPLEMENT_CLASS(BenchTableSource)

void ScrollOneScreen(benchmark::State& state)
{
    auto source = make<BenchTableSource>();
    source->count = state.range(0);
    auto table = make<UITableView>(CGRectMake(0, 0, 320, 568));
    table->setDataSource(source.get());
    table->reloadData();
    // Start in the middle, so both row counts scroll through the same kind of rows.
    CGFloat middle = static_cast<CGFloat>(source->count / 2) * UITableView::defaultRowHeight;
    table->setContentOffset(CGPointMake(0, middle));
    for (auto _ : state) {
        table->setContentOffset(CGPointMake(0, middle + 568));
        table->setContentOffset(CGPointMake(0, middle));
        benchmark::DoNotOptimize(table->visibleCells());
    }
    state.counters["rows"] = static_cast<double>(source->count);
    state.counters["cells_made"] = static_cast<double>(source->cellsMade);
    state.counters["subviews"] = static_cast<double>(table->subviewList().size());
}
BENCHMARK(ScrollOneScreen)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

void ReloadData(benchmark::State& state)
{
    auto source = make<BenchTableSource>();
    source->count = state.range(0);
    auto table = make<UITableView>(CGRectMake(0, 0, 320, 568));
    table->setDataSource(source.get());
    for (auto _ : state)
        table->reloadData();
    state.counters["cells_made"] = static_cast<double>(source->cellsMade);
}
BENCHMARK(ReloadData)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

}
