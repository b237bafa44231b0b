#pragma once

#include "NSObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Comparing, hashing and describing objects that hold members (arrays,
// dictionaries, sets). Their members may be shared, as a keyed archive's
// objects are: walked along every path, forty arrays that each hold the
// next one 14 times take 14^40 steps. Each walk here visits an object or a
// pair once, and ends at a collection that holds itself.
namespace objc {

// One comparison of two collections inside the outermost comparison this
// thread is making. A pair found equal, or found unequal on its own account,
// is not compared again until that comparison ends. A pair met again while
// it is still being compared (collections that hold themselves) counts as
// unequal: equal means equal without leaning on itself.
class GraphComparison {
public:
    GraphComparison(const NSObject* a, const NSObject* b);
    ~GraphComparison();
    GraphComparison(const GraphComparison&) = delete;
    GraphComparison& operator=(const GraphComparison&) = delete;

    // The answer, when it is known without comparing the members.
    std::optional<bool> known() const { return m_known; }
    bool finish(bool equal);

private:
    std::pair<const NSObject*, const NSObject*> m_pair;
    std::optional<bool> m_known;
    bool m_outermost { false };
    bool m_open { false };
    size_t m_depth { 0 };
    size_t m_outerLeanedOn { 0 };
};

// Compares `a` and `b`, collections of the same kind, with
// `compareMembers` (which compares their members by isEqual:), unless the
// answer is already known.
template<typename CompareMembers>
bool compareOnce(const NSObject* a, const NSObject* b, CompareMembers compareMembers)
{
    if (a == b)
        return true;
    GraphComparison comparison(a, b);
    if (auto answer = comparison.known())
        return *answer;
    return comparison.finish(compareMembers());
}

// What comparing may cost inside one read of outside bytes, in steps of a
// few nanoseconds: a pair of members compared, 64 bytes of text or data
// compared, and kPairSteps for each pair of collections compared member by
// member (what remembering it costs). A reader opens one for its read, and
// the comparison that would pass it throws ComparisonLimitReached, which
// the reader turns into its refusal: however an input makes members equal,
// or alike enough to be compared, reading it costs no more than the budget.
// A budget opened inside another spends from both. Outside any budget
// nothing is counted.
class ComparisonBudget {
public:
    static constexpr uint64_t kPairSteps = 128;

    explicit ComparisonBudget(uint64_t steps);
    ~ComparisonBudget();
    ComparisonBudget(const ComparisonBudget&) = delete;
    ComparisonBudget& operator=(const ComparisonBudget&) = delete;

    uint64_t spent() const { return m_spent; }

    static void spend(uint64_t steps)
    {
        if (s_current)
            s_current->take(steps);
    }

private:
    void take(uint64_t steps);

    uint64_t m_limit;
    uint64_t m_spent { 0 };
    ComparisonBudget* m_outer;
    static constinit inline thread_local ComparisonBudget* s_current = nullptr;
};

struct ComparisonLimitReached : std::exception {
    const char* what() const noexcept override { return "comparisons beyond the reader's budget"; }
};

// Two texts or blocks of bytes about to be compared byte for byte.
inline void chargeBytesCompared(const void* a, const void* b, size_t lengthA, size_t lengthB)
{
    if (a != b && lengthA == lengthB)
        ComparisonBudget::spend(lengthA / 64);
}

// Whether two members are equal: identical, or equal by isEqual:.
inline bool membersEqual(const NSObject* a, const NSObject* b)
{
    ComparisonBudget::spend(1);
    return a == b || (a && b && a->isEqual(b));
}

// The hash a collection keeps between calls. A collection made of fixed
// members keeps it for good; one that holds mutable collections keeps it
// until any collection whose hash was taken changes (they say so through
// membersWillChange), kept or not, and one that holds an object whose hash
// may change unseen (hashMayChangeUnseen) does not keep it.
class HashCache {
public:
    HashCache() = default;
    HashCache(const HashCache&) = delete;
    HashCache& operator=(const HashCache&) = delete;

    // A mutable collection calls this before its members change.
    void membersWillChange()
    {
        if (m_stamp.load(std::memory_order_relaxed) != 0)
            forget();
    }

private:
    friend class GraphHashing;
    struct Kept {
        size_t value;
        uint64_t stamp;
        bool cyclic;
    };
    std::optional<Kept> read() const;
    void keep(const Kept& kept) const;
    void watch() const;
    void forget();

    mutable std::atomic<uint64_t> m_stamp { 0 };
    mutable size_t m_value { 0 };
    mutable bool m_cyclic { false };
    mutable std::atomic_flag m_lock;
};

// One collection's hash inside the outermost hash this thread is taking.
// Members' hashes are taken through memberHash. A collection that reaches a
// collection holding itself hashes as its count, `fallback`, since where a
// walk enters a loop must not change a hash.
class GraphHashing {
public:
    GraphHashing(const NSObject* collection, const HashCache& cache, bool mutableCollection, size_t fallback);
    ~GraphHashing();
    GraphHashing(const GraphHashing&) = delete;
    GraphHashing& operator=(const GraphHashing&) = delete;

    std::optional<size_t> known() const { return m_known; }
    size_t finish(size_t hash);

    // What a hash rests on: only fixed members (kept for good), members
    // that all tell their changes (kept until a change), a collection that
    // holds itself.
    struct Frame {
        bool fixed;
        bool keepable { true };
        bool cyclic { false };
    };

private:
    void report(const Frame& outcome);

    const NSObject* m_collection;
    const HashCache& m_cache;
    size_t m_fallback;
    bool m_outermost { false };
    Frame* m_parent { nullptr };
    Frame m_frame;
    std::optional<size_t> m_known;
    bool m_open { false };
};

template<typename CombineMembers>
size_t hashOnce(const NSObject* collection, const HashCache& cache, bool mutableCollection, size_t fallback, CombineMembers combineMembers)
{
    GraphHashing hashing(collection, cache, mutableCollection, fallback);
    if (auto hash = hashing.known())
        return *hash;
    return hashing.finish(combineMembers());
}

// What a collection's hash takes from one of its members.
size_t memberHash(const NSObject* member);

// One collection's description inside the outermost description this thread
// is writing. All of it together stops at kDescriptionLimit characters, with
// "..." where it stops; a collection met again inside itself is described in
// short, as "<Class: address>".
class GraphDescription {
public:
    static constexpr size_t kDescriptionLimit = 1 << 20;

    explicit GraphDescription(const NSObject* collection);
    ~GraphDescription();
    GraphDescription(const GraphDescription&) = delete;
    GraphDescription& operator=(const GraphDescription&) = delete;

    // Whether the collection is being described further out.
    bool repeated() const { return !m_open; }
    // Whether the limit was reached: nothing more is written.
    bool full() const;
    void text(std::string_view text);
    void member(const NSObject* member);
    std::string finish() { return std::move(m_text); }

private:
    std::string m_text;
    const NSObject* m_collection { nullptr };
    bool m_outermost { false };
    bool m_open { false };
};

// Room for one more element, grown as push_back grows it. A set or
// dictionary makes room before its index names the new slot, so that
// nothing can fail in between.
template<typename T>
void reserveOneMore(std::vector<T>& elements)
{
    if (elements.size() == elements.capacity())
        elements.reserve(std::max<size_t>(4, 2 * elements.capacity()));
}

// "(\n    a,\n    b\n)" between `open` and `close`: an array's or a set's
// description.
std::string describeMembers(const NSObject* collection, std::string_view open, const std::vector<Ref<NSObject>>& members, std::string_view close);

}
