/*
 * Implements a counting semaphore and the C-style dispatch_semaphore functions that wrap it. The
 * count and the number of blocked threads share one mutex, which a wait releases while it sleeps
 * on the condition variable. A wait answers 0 after taking one unit and nonzero on timeout; a
 * signal answers 1 when a thread was waiting and 0 otherwise.
 */
#include "Dispatch.h"

#include "Clock.h"
#include "PostAndWait.h"

#include <optional>

#include <condition_variable>

// A counting semaphore whose timed waits run on Clock time.
class DispatchSemaphore {
public:
    explicit DispatchSemaphore(long value)
        : m_value(value)
    {
    }

    long wait(dispatch_time_t timeout)
    {
        std::unique_lock lock(m_mutex);
        auto available = [&] { return m_value > 0; };
        std::optional<foundation::BlockingWait> blocking;
        // Made only when the caller may really block; a free unit or a DISPATCH_TIME_NOW poll goes
        // without it.
        if (!available() && timeout != DISPATCH_TIME_NOW)
            blocking.emplace();
        if (timeout == DISPATCH_TIME_FOREVER) {
            ++m_waiters;
            m_condition.wait(lock, available);
            --m_waiters;
        } else {
            Clock& clock = Clock::current();
            // For DISPATCH_TIME_NOW the deadline has already arrived, so waitUntil tests the count
            // without sleeping. Other timeouts are nanoseconds: 2500000000 becomes 2.5 clock
            // seconds.
            double deadline = timeout == DISPATCH_TIME_NOW ? clock.now() : static_cast<double>(timeout) / NSEC_PER_SEC;
            ++m_waiters;
            bool taken = clock.waitUntil(lock, m_condition, deadline, available);
            --m_waiters;
            if (!taken)
                return timedOut;
        }
        --m_value;
        return 0;
    }

    long signal()
    {
        std::lock_guard lock(m_mutex);
        ++m_value;
        if (m_waiters == 0)
            return 0;
        m_condition.notify_one();
        return 1;
    }

private:
    // The platform's KERN_OPERATION_TIMED_OUT.
    static constexpr long timedOut = 49;

    std::mutex m_mutex;
    std::condition_variable m_condition;
    long m_value;
    long m_waiters { 0 };
};

dispatch_semaphore_t dispatch_semaphore_create(long value)
{
    if (value < 0)
        return nullptr;
    return std::make_shared<DispatchSemaphore>(value);
}

long dispatch_semaphore_wait(const dispatch_semaphore_t& semaphore, dispatch_time_t timeout)
{
    return semaphore ? semaphore->wait(timeout) : 49;
}

long dispatch_semaphore_signal(const dispatch_semaphore_t& semaphore)
{
    return semaphore ? semaphore->signal() : 0;
}
