#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// Grand Central Dispatch, as much as the agent and the host app use: the main
// queue (the main run loop's serial queue), one global queue for every
// priority served by a small thread pool (the agent's command thread runs
// there), serial queues on that pool, delayed blocks, semaphores and once.
// All times are Clock time, so a ManualClock governs them in tests.

using dispatch_block_t = std::function<void()>;

class DispatchQueue {
public:
    virtual ~DispatchQueue() = default;
    const std::string& label() const { return m_label; }
    virtual bool isMainQueue() const { return false; }
    virtual void async(dispatch_block_t block) = 0;
    // Exceptions thrown by the block reach the caller.
    virtual void sync(dispatch_block_t block) = 0;

protected:
    explicit DispatchQueue(std::string label)
        : m_label(std::move(label))
    {
    }

private:
    std::string m_label;
};

using dispatch_queue_t = std::shared_ptr<DispatchQueue>;
using dispatch_queue_attr_t = const void*;
inline constexpr dispatch_queue_attr_t DISPATCH_QUEUE_SERIAL = nullptr;

inline constexpr long DISPATCH_QUEUE_PRIORITY_HIGH = 2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_DEFAULT = 0;
inline constexpr long DISPATCH_QUEUE_PRIORITY_LOW = -2;
inline constexpr long DISPATCH_QUEUE_PRIORITY_BACKGROUND = -32768;

dispatch_queue_t dispatch_get_main_queue();
// One concurrent queue behind every priority; `flags` is reserved.
dispatch_queue_t dispatch_get_global_queue(long priority, unsigned long flags);
// A serial queue whose blocks run one at a time, in order, on the pool; the
// attribute is ignored (every created queue is serial).
dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t attr);
const char* dispatch_queue_get_label(const dispatch_queue_t& queue);

// A null queue throws NSException NSInvalidArgumentException. Blocks that throw
// on the main queue or the pool are logged (NSLog, stderr by default) and the
// process goes on.
void dispatch_async(const dispatch_queue_t& queue, dispatch_block_t block);
// Waits for the block; a global queue runs it on the caller at once. Called on
// the main thread for the main queue, or inside a serial queue for itself, it
// throws NSInternalInconsistencyException instead of deadlocking; on a
// terminated main loop it throws as dispatch_main_thread does.
void dispatch_sync(const dispatch_queue_t& queue, dispatch_block_t block);

// Nanoseconds of Clock time; DISPATCH_TIME_NOW stands for "now" and
// DISPATCH_TIME_FOREVER for never.
using dispatch_time_t = uint64_t;
inline constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
inline constexpr dispatch_time_t DISPATCH_TIME_FOREVER = ~0ull;
inline constexpr uint64_t NSEC_PER_SEC = 1000000000ull;
inline constexpr uint64_t NSEC_PER_MSEC = 1000000ull;
inline constexpr uint64_t NSEC_PER_USEC = 1000ull;
inline constexpr uint64_t USEC_PER_SEC = 1000000ull;

// `when` plus `delta` nanoseconds, saturating: FOREVER stays FOREVER and an
// overflow gives FOREVER.
dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta);

// Main queue: a run-loop timer that, when due, appends the block to the main
// queue (so it obeys the main queue's order and non-reentrance). Other queues:
// a scheduler thread waiting in Clock time. Equal times keep the call order.
// FOREVER never runs the block.
void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, dispatch_block_t block);

class DispatchSemaphore;
using dispatch_semaphore_t = std::shared_ptr<DispatchSemaphore>;

// Null for a negative value.
dispatch_semaphore_t dispatch_semaphore_create(long value);
// Zero once the semaphore was taken, non-zero when `timeout` passed first
// (and at once for a null semaphore).
long dispatch_semaphore_wait(const dispatch_semaphore_t& semaphore, dispatch_time_t timeout);
// Non-zero when a waiting thread was woken.
long dispatch_semaphore_signal(const dispatch_semaphore_t& semaphore);

using dispatch_once_t = std::once_flag;

template<typename Block>
void dispatch_once(dispatch_once_t* predicate, Block&& block)
{
    std::call_once(*predicate, std::forward<Block>(block));
}

// Runs the block synchronously on the main thread: at once when called there
// (never through the main queue, so nested calls do not wait on themselves);
// otherwise on the main queue, waiting until it has run. An exception thrown
// by the block is rethrown to the caller.
//
// Stopped loop: once the main run loop is terminated (NSRunLoop::terminate(),
// the app is shutting down), a call from another thread throws NSException
// NSInternalInconsistencyException at once, and a caller already waiting is
// released with that exception when its block is dropped. A loop that is
// merely not iterating (main busy elsewhere) is not stopped: the caller waits.
void dispatch_main_thread(dispatch_block_t block);
