// What archiving a recording costs and what reading it back costs, per event,
// from a short tap to the longest recording a touches command holds: the
// recorder's notification archives on the main thread, and a replay reads
// the archive back. Time per event should stay flat as recordings grow.
#include "BVTouchesEventInfo.h"
#include "NSKeyedArchiver.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One finger moving across the screen, one snapshot per event, as the
// recorder makes them: a fresh id text and location per snapshot.
Ref<NSArray> oneFingerRecording(int64_t events)
{
    std::vector<Ref<NSObject>> infos;
    infos.reserve(static_cast<size_t>(events));
    for (int64_t i = 0; i < events; ++i) {
        auto touch = BVTouch::touch();
        touch->setUiTouchId(NSString::create("0x55d5c8a1b2c0").get());
        touch->setTimestamp(1000.0 + 0.008 * static_cast<double>(i));
        touch->setPhase(i == 0 ? 0 : i + 1 == events ? 3 : 1);
        touch->setLocationInWindow({ 10.0 + static_cast<double>(i % 300), 20.5 + static_cast<double>(i % 500) });
        auto info = make<BVTouchesEventInfo>();
        info->setTouchSet(NSSet::setWithObjects({ touch }));
        infos.push_back(info);
    }
    return NSArray::arrayWithObjects(std::move(infos));
}

void BM_ArchiveRecording(benchmark::State& state)
{
    Ref<NSArray> events = oneFingerRecording(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        Ref<NSError> error;
        Ref<NSData> data = NSKeyedArchiver::archivedDataWithRootObject(events.get(), &error);
        bytes = data ? data->length() : 0;
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ArchiveRecording)->RangeMultiplier(10)->Range(100, 10000)->Arg(2000)->Arg(4000)->Arg(6000)->Unit(benchmark::kMillisecond);

void BM_ReadRecording(benchmark::State& state)
{
    Ref<NSArray> events = oneFingerRecording(state.range(0));
    std::string text = BVTouchesEventInfo::archivedTouchesText(events.get());
    bool read = false;
    for (auto _ : state) {
        Ref<NSArray> back = BVTouchesEventInfo::touchesFromArchivedText(text);
        read = back && back->count() == events->count();
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["read"] = read;
}
BENCHMARK(BM_ReadRecording)->RangeMultiplier(10)->Range(100, 10000)->Arg(2000)->Arg(4000)->Arg(6000)->Unit(benchmark::kMillisecond);

}
