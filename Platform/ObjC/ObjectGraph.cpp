#include "ObjectGraph.h"

#include "RuntimeInternal.h"

#include <algorithm>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace objc {

namespace {

using ObjectPair = std::pair<const NSObject*, const NSObject*>;

struct ObjectPairHash {
    size_t operator()(const ObjectPair& pair) const { return hashMix(reinterpret_cast<size_t>(pair.first) ^ hashMix(reinterpret_cast<size_t>(pair.second))); }
};

constexpr size_t kLeanedOnNothing = std::numeric_limits<size_t>::max();

// What a walk is inside of, by depth (0 for the outermost). Most walks go
// no deeper than the outermost collection, which needs no table.
template<typename T, typename Hash = std::hash<T>>
class OpenPath {
public:
    size_t depth() const { return m_depth; }
    void push(const T& value)
    {
        if (m_depth == 0)
            m_outermost = value;
        else
            m_inner.emplace(value, m_depth);
        ++m_depth;
    }
    void pop(const T& value)
    {
        if (--m_depth > 0)
            m_inner.erase(value);
    }
    std::optional<size_t> find(const T& value) const
    {
        if (m_depth == 0)
            return std::nullopt;
        if (m_outermost == value)
            return 0;
        auto found = m_inner.find(value);
        return found == m_inner.end() ? std::nullopt : std::optional<size_t>(found->second);
    }

private:
    T m_outermost {};
    std::unordered_map<T, size_t, Hash> m_inner;
    size_t m_depth { 0 };
};

// A walk's tables: made by the outermost call on a thread and gone when it
// returns. They live in thread storage that has no destructor, so that a
// walk may still start while the thread's other objects are destroyed at its
// end.
template<typename Run>
struct ThreadRun {
    alignas(Run) static thread_local unsigned char storage[sizeof(Run)];
    static thread_local Run* current;

    static Run& begin() { return *(current = new (storage) Run()); }
    static void end()
    {
        Run* run = std::exchange(current, nullptr);
        // Released once the run is gone: a dealloc may start a walk of its own.
        std::vector<Ref<NSObject>> held;
        if constexpr (requires { run->held; })
            held = std::move(run->held);
        run->~Run();
    }
};

template<typename Run>
alignas(Run) thread_local unsigned char ThreadRun<Run>::storage[sizeof(Run)];
template<typename Run>
thread_local Run* ThreadRun<Run>::current = nullptr;

// Objects a walk remembers by address stay alive until it ends, so that no
// other object takes one of their addresses meanwhile. A dying object is
// not remembered.
bool hold(std::vector<Ref<NSObject>>& held, const NSObject* object)
{
    if (!object->tryRetain())
        return false;
    held.push_back(Ref<NSObject>::adopt(const_cast<NSObject*>(object)));
    return true;
}

struct ComparisonRun {
    OpenPath<ObjectPair, ObjectPairHash> open;
    std::unordered_map<ObjectPair, bool, ObjectPairHash> settled;
    std::vector<Ref<NSObject>> held;
    // The outermost open pair (by its depth) that a result below took as
    // unequal because it was still being compared.
    size_t leanedOn { kLeanedOnNothing };
};

using Comparisons = ThreadRun<ComparisonRun>;

struct HashRun {
    uint64_t generation { 0 };
    OpenPath<const NSObject*> open;
    GraphHashing::Frame* top { nullptr };
    // Hashes their collections may not keep, for the rest of the walk.
    struct Unkept {
        size_t value;
        bool cyclic;
    };
    std::unordered_map<const NSObject*, Unkept> unkept;
    std::vector<Ref<NSObject>> held;
};

using Hashings = ThreadRun<HashRun>;

// Moves on whenever a collection whose hash was taken changes: a kept hash
// that rests on mutable collections is good for its generation only.
std::atomic<uint64_t> s_generation { 2 };
constexpr uint64_t kNotKept = 0;
// Not kept, but taken: hashes kept by the collections holding this one rest
// on it, and its change must end them too.
constexpr uint64_t kWatched = 1;
constexpr uint64_t kKeptForGood = std::numeric_limits<uint64_t>::max();

struct DescriptionRun {
    size_t written { 0 };
    bool full { false };
    OpenPath<const NSObject*> open;
};

using Descriptions = ThreadRun<DescriptionRun>;

}

GraphComparison::GraphComparison(const NSObject* a, const NSObject* b)
    : m_pair(a, b)
{
    ComparisonRun* run = Comparisons::current;
    if (run) {
        if (auto settled = run->settled.find(m_pair); settled != run->settled.end()) {
            m_known = settled->second;
            return;
        }
        if (auto depth = run->open.find(m_pair)) {
            run->leanedOn = std::min(run->leanedOn, *depth);
            m_known = false;
            return;
        }
    }
    // Before anything changes: this may throw.
    ComparisonBudget::spend(ComparisonBudget::kPairSteps);
    m_outermost = !run;
    if (m_outermost)
        run = &Comparisons::begin();
    m_depth = run->open.depth();
    run->open.push(m_pair);
    m_outerLeanedOn = std::exchange(run->leanedOn, kLeanedOnNothing);
    m_open = true;
}

GraphComparison::~GraphComparison()
{
    ComparisonRun* run = Comparisons::current;
    if (m_open) { // Left by an exception.
        run->open.pop(m_pair);
        run->leanedOn = std::min(m_outerLeanedOn, run->leanedOn);
    }
    if (m_outermost)
        Comparisons::end();
}

bool GraphComparison::finish(bool equal)
{
    ComparisonRun* run = Comparisons::current;
    run->open.pop(m_pair);
    m_open = false;
    // Unequal because a pair further out was taken as unequal: another
    // path may yet find that pair equal, so this answer is not remembered.
    size_t leanedOn = run->leanedOn;
    bool standsAlone = leanedOn >= m_depth;
    if (!m_outermost && (equal || standsAlone) && hold(run->held, m_pair.first) && hold(run->held, m_pair.second))
        run->settled.emplace(m_pair, equal);
    run->leanedOn = std::min(m_outerLeanedOn, standsAlone ? kLeanedOnNothing : leanedOn);
    return equal;
}

ComparisonBudget::ComparisonBudget(uint64_t steps)
    : m_limit(steps)
    , m_outer(s_current)
{
    if (m_outer)
        m_limit = std::min(m_limit, m_outer->m_limit - m_outer->m_spent);
    s_current = this;
}

ComparisonBudget::~ComparisonBudget()
{
    s_current = m_outer;
    if (m_outer)
        m_outer->m_spent += m_spent;
}

void ComparisonBudget::take(uint64_t steps)
{
    if (steps > m_limit - m_spent) {
        m_spent = m_limit;
        throw ComparisonLimitReached();
    }
    m_spent += steps;
}

std::optional<HashCache::Kept> HashCache::read() const
{
    uint64_t stamp = m_stamp.load(std::memory_order_acquire);
    if (stamp == kNotKept || stamp == kWatched)
        return std::nullopt;
    SpinLock lock(m_lock);
    return Kept { m_value, m_stamp.load(std::memory_order_relaxed), m_cyclic };
}

void HashCache::keep(const Kept& kept) const
{
    SpinLock lock(m_lock);
    m_value = kept.value;
    m_cyclic = kept.cyclic;
    m_stamp.store(kept.stamp, std::memory_order_release);
}

void HashCache::watch() const
{
    uint64_t notKept = kNotKept;
    m_stamp.compare_exchange_strong(notKept, kWatched, std::memory_order_relaxed);
}

void HashCache::forget()
{
    m_stamp.store(kNotKept, std::memory_order_relaxed);
    s_generation.fetch_add(1, std::memory_order_acq_rel);
}

GraphHashing::GraphHashing(const NSObject* collection, const HashCache& cache, bool mutableCollection, size_t fallback)
    : m_collection(collection)
    , m_cache(cache)
    , m_fallback(fallback)
    , m_frame { !mutableCollection }
{
    HashRun* run = Hashings::current;
    m_outermost = !run;
    if (m_outermost) {
        run = &Hashings::begin();
        run->generation = s_generation.load(std::memory_order_acquire);
    }
    m_parent = run->top;
    if (auto kept = cache.read(); kept && (kept->stamp == kKeptForGood || kept->stamp == run->generation)) {
        m_known = kept->value;
        report({ kept->stamp == kKeptForGood, true, kept->cyclic });
        return;
    }
    if (!m_outermost) {
        if (auto unkept = run->unkept.find(collection); unkept != run->unkept.end()) {
            m_known = unkept->second.value;
            report({ false, false, unkept->second.cyclic });
            return;
        }
        if (run->open.find(collection)) {
            m_known = fallback;
            report({ false, true, true });
            return;
        }
    }
    run->open.push(collection);
    run->top = &m_frame;
    m_open = true;
}

GraphHashing::~GraphHashing()
{
    HashRun* run = Hashings::current;
    if (m_open) { // Left by an exception.
        run->open.pop(m_collection);
        run->top = m_parent;
    }
    if (m_outermost)
        Hashings::end();
}

size_t GraphHashing::finish(size_t hash)
{
    HashRun* run = Hashings::current;
    run->open.pop(m_collection);
    run->top = m_parent;
    m_open = false;
    if (m_frame.cyclic)
        m_frame.fixed = false;
    size_t value = m_frame.cyclic ? m_fallback : hash;
    if (m_frame.keepable) {
        m_cache.keep({ value, m_frame.fixed ? kKeptForGood : run->generation, m_frame.cyclic });
    } else {
        m_cache.watch();
        if (!m_outermost && hold(run->held, m_collection))
            run->unkept.emplace(m_collection, HashRun::Unkept { value, m_frame.cyclic });
    }
    report(m_frame);
    return value;
}

void GraphHashing::report(const Frame& outcome)
{
    if (!m_parent)
        return;
    m_parent->fixed = m_parent->fixed && outcome.fixed;
    m_parent->keepable = m_parent->keepable && outcome.keepable;
    m_parent->cyclic = m_parent->cyclic || outcome.cyclic;
}

size_t memberHash(const NSObject* member)
{
    if (!member)
        return 0;
    GraphHashing::Frame* top = Hashings::current ? Hashings::current->top : nullptr;
    if (top && member->hashMayChangeUnseen()) {
        top->fixed = false;
        top->keepable = false;
    }
    return member->hash();
}

GraphDescription::GraphDescription(const NSObject* collection)
{
    DescriptionRun* run = Descriptions::current;
    m_outermost = !run;
    if (m_outermost)
        run = &Descriptions::begin();
    if (run->open.find(collection))
        return;
    run->open.push(collection);
    m_collection = collection;
    m_open = true;
}

GraphDescription::~GraphDescription()
{
    if (m_open)
        Descriptions::current->open.pop(m_collection);
    if (m_outermost)
        Descriptions::end();
}

bool GraphDescription::full() const
{
    return Descriptions::current->full;
}

void GraphDescription::text(std::string_view text)
{
    DescriptionRun& run = *Descriptions::current;
    if (run.full)
        return;
    size_t room = kDescriptionLimit - run.written;
    if (text.size() <= room) {
        m_text += text;
        run.written += text.size();
        return;
    }
    // Not inside a character's UTF-8 sequence.
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80)
        --room;
    m_text.append(text.substr(0, room));
    m_text += "...";
    run.written = kDescriptionLimit;
    run.full = true;
}

void GraphDescription::member(const NSObject* member)
{
    DescriptionRun& run = *Descriptions::current;
    if (run.full)
        return;
    if (!member)
        return text("(null)");
    size_t written = run.written;
    std::string described = member->description();
    // A collection counted its text as it wrote it.
    if (run.written == written)
        text(described);
    else
        m_text += described;
}

std::string describeMembers(const NSObject* collection, std::string_view open, const std::vector<Ref<NSObject>>& members, std::string_view close)
{
    GraphDescription out(collection);
    if (out.repeated())
        return collection->NSObject::description();
    out.text(open);
    out.text("\n");
    for (size_t i = 0; i < members.size() && !out.full(); ++i) {
        out.text("    ");
        out.member(members[i].get());
        out.text(i + 1 < members.size() ? ",\n" : "\n");
    }
    out.text(close);
    return out.finish();
}

}
