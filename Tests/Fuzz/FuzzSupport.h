#pragma once

#include "Clock.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "ObjectGraph.h"
#include "Runtime.h"

#include <nlohmann/json.hpp>
#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string_view>

namespace bv_fuzz {

// Virtual time for every target: a time-out or a prescribed wait inside an
// input passes at once instead of stalling the fuzzer.
inline ManualClock& clock()
{
    static ManualClock clock;
    return clock;
}

// The runtime, once per process; `virtualTime` installs the clock above.
inline void loadRuntime(bool virtualTime = true)
{
    static const bool loaded = [virtualTime] {
        Runtime::load();
        // Logging every input would cost more than running it.
        if (!std::getenv("BV_FUZZ_LOG"))
            NSLogSetSink([](const std::string&) {});
        if (virtualTime)
            Clock::setCurrent(&clock());
        return true;
    }();
    (void)loaded;
}

inline std::string_view text(const uint8_t* data, size_t size)
{
    return { reinterpret_cast<const char*>(data), size };
}

// Any bytes as JSON; discarded (not an exception) when they are not JSON.
inline nlohmann::json parseJSON(std::string_view bytes)
{
    return nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
}

namespace detail {

inline std::atomic<int64_t> g_heapInUse { 0 };
inline std::atomic<int64_t> g_heapPeak { 0 };

inline void countMalloc(const volatile void*, size_t size)
{
    int64_t now = g_heapInUse.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) + static_cast<int64_t>(size);
    int64_t peak = g_heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

inline void countFree(const volatile void* pointer)
{
    const void* p = const_cast<const void*>(pointer);
    if (__sanitizer_get_ownership(p))
        g_heapInUse.fetch_sub(static_cast<int64_t>(__sanitizer_get_allocated_size(p)), std::memory_order_relaxed);
}

}

// Holds one read of outside bytes to what its reader promises: never more
// built at once than `budget` bytes (the most the heap grew while it ran, as
// the sanitizer's allocator tells it), no more than `comparisonSteps` spent
// comparing objects (objc::ComparisonBudget's steps, the reader's own budget
// and whatever its road compares around it), and done within `limit`, which
// only a read that grows faster than its input reaches. An input that builds
// more, compares more or takes longer aborts, so the fuzzer keeps it;
// BV_FUZZ_METER prints all three for every read.
class ReadMeter {
public:
    ReadMeter(const char* what, uint64_t budget, uint64_t comparisonSteps, std::chrono::milliseconds limit = std::chrono::milliseconds(5000))
        : m_what(what)
        , m_budget(budget)
        , m_comparisonSteps(comparisonSteps)
        , m_limit(limit)
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(detail::countMalloc, detail::countFree) != 0;
        (void)installed;
        m_start = detail::g_heapInUse.load(std::memory_order_relaxed);
        detail::g_heapPeak.store(m_start, std::memory_order_relaxed);
        m_began = std::chrono::steady_clock::now();
    }
    ~ReadMeter()
    {
        auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_began);
        int64_t built = detail::g_heapPeak.load(std::memory_order_relaxed) - m_start;
        uint64_t compared = m_compared.spent();
        if (std::getenv("BV_FUZZ_METER"))
            std::fprintf(stderr, "fuzz: %s built %lld bytes at most and compared %llu steps, in %lld ms\n", m_what, static_cast<long long>(built),
                static_cast<unsigned long long>(compared), static_cast<long long>(took.count()));
        if (compared > m_comparisonSteps) {
            std::fprintf(stderr, "fuzz: %s compared %llu steps, more than its budget of %llu\n", m_what, static_cast<unsigned long long>(compared),
                static_cast<unsigned long long>(m_comparisonSteps));
            std::abort();
        }
        if (built > static_cast<int64_t>(m_budget)) {
            std::fprintf(stderr, "fuzz: %s built %lld bytes at once, more than its budget of %llu\n", m_what, static_cast<long long>(built), static_cast<unsigned long long>(m_budget));
            std::abort();
        }
        if (took > m_limit) {
            std::fprintf(stderr, "fuzz: %s took %lld ms, more than %lld ms\n", m_what, static_cast<long long>(took.count()), static_cast<long long>(m_limit.count()));
            std::abort();
        }
    }
    ReadMeter(const ReadMeter&) = delete;
    ReadMeter& operator=(const ReadMeter&) = delete;

private:
    const char* m_what;
    uint64_t m_budget;
    uint64_t m_comparisonSteps;
    std::chrono::milliseconds m_limit;
    // Counts, never refuses: the reader's own budget spends from it.
    objc::ComparisonBudget m_compared { std::numeric_limits<uint64_t>::max() };
    int64_t m_start { 0 };
    std::chrono::steady_clock::time_point m_began;
};

// Turns the main loop until `done()`. An input that never finishes is a hang:
// the process aborts, so the fuzzer keeps it as a finding.
inline void spinMainLoopUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "fuzz: the input did not finish within %lld s\n", static_cast<long long>(limit.count()));
            std::abort();
        }
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.002);
    }
}

}
