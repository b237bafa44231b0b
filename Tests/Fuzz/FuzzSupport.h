#pragma once

#include "Clock.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "Runtime.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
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
