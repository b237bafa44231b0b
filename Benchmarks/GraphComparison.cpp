// What comparing, hashing, copying and describing collections costs per
// object, for the shapes that cost the most: graphs that share their members
// (each level refers to the level below 14 times, as a keyed archive's
// objects can), many distinct members nested alike, and archives of members
// that once hashed alike or compare at length. The time per object
// ("per_object") should stay flat from small to large.
#include "CraftedArchives.h"
#include "NSKeyedUnarchiver.h"
#include "NSValue.h"
#include "SharedGraphs.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

// Distinct objects in a shared graph of `depth` levels: the leaf and one
// collection per level.
double objectsIn(int depth)
{
    return depth + 1;
}

void perObject(benchmark::State& state, double objects)
{
    state.counters["per_object"] = benchmark::Counter(objects, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// [[s_0]], [[s_1]], ...: alike in all but their innermost strings.
std::vector<Ref<NSObject>> nestedArrays(int64_t count, const char* prefix)
{
    std::vector<Ref<NSObject>> members;
    members.reserve(count);
    for (int64_t i = 0; i < count; ++i)
        members.push_back(NSArray::arrayWithObjects({ NSArray::arrayWithObjects({ NSString::create(prefix + std::to_string(i)) }) }));
    return members;
}

// Times `use` on what `prepare` makes afresh for each iteration; making and
// freeing it are not timed.
template<typename Prepare, typename Use>
void timeOnFresh(benchmark::State& state, Prepare prepare, Use use)
{
    std::optional<decltype(prepare())> input;
    for (auto _ : state) {
        state.PauseTiming();
        input.emplace(prepare());
        state.ResumeTiming();
        use(*input);
        state.PauseTiming();
        input.reset();
        state.ResumeTiming();
    }
}

void depths(benchmark::internal::Benchmark* benchmark)
{
    for (int depth : { 4, 8, 16, 32, 64 })
        benchmark->Arg(depth);
}

void counts(benchmark::internal::Benchmark* benchmark)
{
    for (int count : { 1000, 10000, 100000, 250000 })
        benchmark->Arg(count);
    benchmark->Unit(benchmark::kMillisecond);
}

}

// X_depth against an equal Y_depth that shares nothing with it.
static void CompareTwinGraphs(benchmark::State& state)
{
    int depth = static_cast<int>(state.range(0));
    auto x = sharedGraph(depth);
    auto y = sharedGraph(depth);
    for (auto _ : state)
        benchmark::DoNotOptimize(x->isEqual(y.get()));
    perObject(state, 2 * objectsIn(depth));
}
BENCHMARK(CompareTwinGraphs)->Apply(depths);

// The hash of a graph just made: kept hashes make a second one free.
static void HashFreshGraph(benchmark::State& state)
{
    int depth = static_cast<int>(state.range(0));
    timeOnFresh(state, [&] { return sharedGraph(depth); }, [](const Ref<NSObject>& graph) { benchmark::DoNotOptimize(graph->hash()); });
    perObject(state, objectsIn(depth));
}
BENCHMARK(HashFreshGraph)->Apply(depths);

// A keyed archive of the set {X_depth, Y_depth}, read back.
static void ReadTwinGraphSet(benchmark::State& state)
{
    int depth = static_cast<int>(state.range(0));
    auto archive = archiveOf(setOfTwinGraphs(depth).get());
    const std::vector<Class*> classes { NSSet::staticClass(), NSArray::staticClass(), NSString::staticClass() };
    for (auto _ : state)
        benchmark::DoNotOptimize(NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, archive.get()));
    perObject(state, 2 * objectsIn(depth));
}
BENCHMARK(ReadTwinGraphSet)->Apply(depths);

// Bounded: past its limit a description stops.
static void DescribeSharedGraph(benchmark::State& state)
{
    auto graph = sharedGraph(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(graph->description());
}
BENCHMARK(DescribeSharedGraph)->Apply(depths)->Unit(benchmark::kMillisecond);

// A set and a dictionary of fresh members that hash by what their innermost
// members hold.
static void SetOfNestedArrays(benchmark::State& state)
{
    timeOnFresh(state, [&] { return nestedArrays(state.range(0), "s"); }, [](const auto& members) { benchmark::DoNotOptimize(NSSet::setWithObjects(members)); });
    perObject(state, 3.0 * state.range(0));
}
BENCHMARK(SetOfNestedArrays)->Apply(counts);

// For scale: as many plain strings. The time per object grows with the
// count here too, as the tables outgrow the processor's caches.
static void SetOfStrings(benchmark::State& state)
{
    auto strings = [&] {
        std::vector<Ref<NSObject>> members;
        for (int64_t i = 0; i < state.range(0); ++i)
            members.push_back(NSString::create("s" + std::to_string(i)));
        return members;
    };
    timeOnFresh(state, strings, [](const auto& members) { benchmark::DoNotOptimize(NSSet::setWithObjects(members)); });
    perObject(state, static_cast<double>(state.range(0)));
}
BENCHMARK(SetOfStrings)->Apply(counts);

static void DictionaryKeyedByNestedArrays(benchmark::State& state)
{
    auto entries = [&] {
        std::vector<NSDictionary::Entry> entries;
        for (auto& key : nestedArrays(state.range(0), "k"))
            entries.emplace_back(key, "v"_ns);
        return entries;
    };
    timeOnFresh(state, entries, [](auto& entries) { benchmark::DoNotOptimize(NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries))); });
    perObject(state, 3.0 * state.range(0));
}
BENCHMARK(DictionaryKeyedByNestedArrays)->Apply(counts);

// Two equal sets of distinct members.
static void CompareSetsOfNestedArrays(benchmark::State& state)
{
    auto a = NSSet::setWithObjects(nestedArrays(state.range(0), "s"));
    auto b = NSSet::setWithObjects(nestedArrays(state.range(0), "s"));
    for (auto _ : state)
        benchmark::DoNotOptimize(a->isEqual(b.get()));
    perObject(state, 6.0 * state.range(0));
}
BENCHMARK(CompareSetsOfNestedArrays)->Apply(counts);

// Copies take the members as they are: no member is hashed or compared.
static void CopySet(benchmark::State& state)
{
    auto set = NSSet::setWithObjects(nestedArrays(state.range(0), "s"));
    for (auto _ : state)
        benchmark::DoNotOptimize(set->mutableCopy());
    perObject(state, static_cast<double>(state.range(0)));
}
BENCHMARK(CopySet)->Apply(counts);

static void CopyDictionary(benchmark::State& state)
{
    std::vector<NSDictionary::Entry> entries;
    for (auto& key : nestedArrays(state.range(0), "k"))
        entries.emplace_back(key, "v"_ns);
    auto dictionary = NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries));
    for (auto _ : state)
        benchmark::DoNotOptimize(NSMutableDictionary::dictionaryWithDictionary(dictionary.get()));
    perObject(state, static_cast<double>(state.range(0)));
}
BENCHMARK(CopyDictionary)->Apply(counts);

// What every comparison and hash of a small collection pays for the above.
static void CompareSmallArrays(benchmark::State& state)
{
    auto a = NSArray::arrayWithObjects({ "a"_ns, "b"_ns, NSNumber::numberWith(1L) });
    auto b = NSArray::arrayWithObjects({ NSString::create("a"), NSString::create("b"), NSNumber::numberWith(1.0) });
    for (auto _ : state)
        benchmark::DoNotOptimize(a->isEqual(b.get()));
}
BENCHMARK(CompareSmallArrays);

static void HashChangingArray(benchmark::State& state)
{
    auto array = NSMutableArray::array();
    array->addObject("a"_ns);
    array->addObject("b"_ns);
    for (auto _ : state) {
        array->replaceObjectAtIndex(1, "c"_ns);
        benchmark::DoNotOptimize(array->hash());
    }
}
BENCHMARK(HashChangingArray);


namespace {

// Reads a crafted set archive; each member counts as an object.
void readCraftedSet(benchmark::State& state, const crafted::Members& members, bool refused = false)
{
    auto archive = crafted::setArchive(members);
    const std::vector<Class*> classes { NSSet::staticClass(), NSArray::staticClass(), NSString::staticClass(), NSNumber::staticClass(), NSDate::staticClass() };
    for (auto _ : state) {
        Ref<NSObject> set = NSKeyedUnarchiver::unarchivedObjectOfClasses(classes, archive.get());
        if (!set != refused)
            state.SkipWithError(refused ? "read, not refused" : "refused");
        benchmark::DoNotOptimize(set);
    }
    CraftedArchive count;
    perObject(state, static_cast<double>(members(count).size()));
    state.counters["archive_bytes"] = static_cast<double>(archive->length());
}

}

// Distinct arrays of two numbers that are one as doubles.
static void ReadSetOfNumbersAlikeAsDoubles(benchmark::State& state)
{
    readCraftedSet(state, crafted::numberArrays(static_cast<int>(state.range(0))));
}
BENCHMARK(ReadSetOfNumbersAlikeAsDoubles)->Arg(1000)->Arg(10000)->Arg(45000)->Unit(benchmark::kMillisecond);

// All 2^length arrays of dates and zeros.
static void ReadSetOfDatesAndZeros(benchmark::State& state)
{
    readCraftedSet(state, crafted::datesAndZeros(static_cast<int>(state.range(0))));
}
BENCHMARK(ReadSetOfDatesAndZeros)->Arg(8)->Arg(11)->Arg(14)->Unit(benchmark::kMillisecond);

// One array of `range` references to one text of 64 KiB: the text hashes once.
static void ReadSetOfOneTextManyTimes(benchmark::State& state)
{
    readCraftedSet(state, crafted::oneTextManyTimes(static_cast<int>(state.range(0)), 64 << 10));
    perObject(state, static_cast<double>(state.range(0)));
}
BENCHMARK(ReadSetOfOneTextManyTimes)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond);

// Equal members, each compared with the first in full: read while small,
// refused at the comparison budget when large. The time to refuse is bounded
// by the budget, whatever the size.
static void ReadOrRefuseEqualMembers(benchmark::State& state)
{
    int size = static_cast<int>(state.range(0));
    readCraftedSet(state, crafted::equalArrays(size, size), size > 4000);
}
BENCHMARK(ReadOrRefuseEqualMembers)->Arg(1000)->Arg(4000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

static void RefuseEqualNestedMembers(benchmark::State& state)
{
    int size = static_cast<int>(state.range(0));
    readCraftedSet(state, crafted::equalNestedArrays(size, size), true);
}
BENCHMARK(RefuseEqualNestedMembers)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
