/*
 * Routes blocks to the thread that has to run them. A main queue block goes to the main run loop
 * and a global one to a shared worker pool, while a serial queue keeps its blocks in its own deque
 * and has one drain job on the pool run them in turn. Delayed blocks wait as a run-loop callout or
 * in a scheduler thread's sorted map, then enter their queue by the ordinary asynchronous path.
 * Synchronous calls run on the caller where the queue permits it; otherwise they post the block
 * and wait.
 */
#include "Dispatch.h"

#include "Clock.h"
#include "NSException.h"
#include "NSRunLoop.h"
#include "NSThread.h"
#include "PostAndWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

namespace {

// An exception leaving a detached thread's function would terminate the process, so it ends here;
// `where` tells the log which kind of queue ran the block.
void runLogged(const dispatch_block_t& block, const char* where)
{
    try {
        block();
    } catch (...) {
        foundation::logUncaughtException(where);
    }
}

// The workers behind every global queue. Never destroyed: detached workers
// may still wait on it while the process exits. A worker blocked in a
// platform wait (a synchronous call, a semaphore) does not count against the
// pool's size, so blocks queued behind blocked workers still find a thread:
// the pool cannot starve itself. Workers beyond the size end when idle.
class ThreadPool {
public:
    static constexpr int workerCount = 4;

    static ThreadPool& shared()
    {
        static ThreadPool* pool = new ThreadPool;
        return *pool;
    }

    // Example: with one worker spinning and one asleep, a first block wakes nobody (1 > 1 is
    // false), but a second one queued behind it wakes the sleeper (2 > 1).
    void post(dispatch_block_t block)
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
        m_queued.store(m_blocks.size(), std::memory_order_release);
        startWorkerIfNeeded();
        // A spinning worker takes the block without a wake-up, which costs
        // more than the block itself on a busy machine.
        if (m_blocks.size() > static_cast<size_t>(m_spinning) && m_sleeping > 0)
            m_condition.notify_one();
    }

private:
    // Callers hold m_mutex.
    void startWorkerIfNeeded()
    {
        // Idle workers not yet awake count as taken by the blocks already queued.
        if (m_started - m_blocked < workerCount && m_blocks.size() > static_cast<size_t>(m_idle)) {
            // Counted before the thread runs, so the next post already sees it. Example: two idle
            // workers cover two queued blocks and a third block starts a worker; with four started
            // and one blocked, only three count, so a fifth may start.
            ++m_started;
            std::thread([this] { work(); }).detach();
        }
    }

    // Takes m_mutex, so a wait that reports here must not begin with that mutex held. Entering a
    // wait may start a replacement at once, because blocks already queued would otherwise sit
    // until the next post.
    static void blockingWaitChanged(bool waiting)
    {
        ThreadPool& pool = shared();
        std::lock_guard lock(pool.m_mutex);
        if (waiting) {
            ++pool.m_blocked;
            pool.startWorkerIfNeeded();
        } else {
            --pool.m_blocked;
        }
    }

    void work()
    {
        NSThread::setCurrentThreadName("dispatch-worker");
        foundation::BlockingWait::setObserver(&ThreadPool::blockingWaitChanged);
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Example: five started and one blocked gives four, so all stay. Once the blocked one
            // resumes, five exceeds four and the next worker to find the queue empty here ends.
            if (m_blocks.empty() && m_started - m_blocked > workerCount) {
                --m_started;
                return;
            }
            // Idle covers spinning and sleeping alike, until the worker is about to take a block.
            ++m_idle;
            if (m_blocks.empty() && m_spinning == 0) {
                ++m_spinning;
                lock.unlock();
                spinForBlock();
                lock.lock();
                --m_spinning;
            }
            // Checked again under the mutex: a block posted during the spin may have sent no
            // wake-up, and sleeping without this look could strand it.
            if (m_blocks.empty()) {
                ++m_sleeping;
                m_condition.wait(lock, [&] { return !m_blocks.empty(); });
                --m_sleeping;
            }
            --m_idle;
            dispatch_block_t block = std::move(m_blocks.front());
            m_blocks.pop_front();
            // Relaxed is enough: a spinner that reads an old count merely stops early and looks at
            // the deque under the mutex.
            m_queued.store(m_blocks.size(), std::memory_order_relaxed);
            lock.unlock();
            runLogged(block, "a block on the global queue");
            // Destroys the captures while the mutex is free; a destructor that posts another block
            // would otherwise deadlock on it.
            block = nullptr;
            lock.lock();
        }
    }

    // One idle worker at a time watches the queue for a short while before it
    // sleeps, so a block posted soon after the last one (the next command)
    // starts at once. Bounded, so an idle pool costs nothing.
    static void spinForBlock()
    {
        auto until = std::chrono::steady_clock::now() + spinTime;
        for (int round = 1;; ++round) {
            if (shared().m_queued.load(std::memory_order_acquire) > 0)
                return;
            if (round % 8 == 0 && std::chrono::steady_clock::now() >= until)
                return;
            // Yielding rather than pausing: on a busy machine the poster may
            // be waiting for this very core.
            std::this_thread::yield();
        }
    }

    // Measured on the steady clock, not Clock, so a manual clock standing still cannot keep a
    // worker spinning.
    static constexpr std::chrono::microseconds spinTime { 50 };

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<dispatch_block_t> m_blocks;
    // m_blocks.size(), readable without the mutex by the spinning worker.
    std::atomic<size_t> m_queued { 0 };
    // Includes the blocked workers; m_started - m_blocked is what is held against workerCount.
    // These counters change only under m_mutex.
    int m_started { 0 };
    int m_idle { 0 };
    int m_blocked { 0 };
    int m_spinning { 0 };
    int m_sleeping { 0 };
};

class MainQueue final : public DispatchQueue {
public:
    MainQueue()
        : DispatchQueue("com.apple.main-thread")
    {
    }
    bool isMainQueue() const override { return true; }
    void async(dispatch_block_t block) override
    {
        NSRunLoop::mainRunLoop()->enqueueMainQueueBlock(std::move(block));
    }
    void sync(dispatch_block_t block) override
    {
        if (NSThread::isMainThread())
            NSException::raise(NSInternalInconsistencyException, "dispatch_sync to the main queue from the main thread would deadlock");
        NSRunLoop::mainRunLoop()->performAndWait(std::move(block));
    }
};

class GlobalQueue final : public DispatchQueue {
public:
    GlobalQueue()
        : DispatchQueue("com.apple.root.default-qos")
    {
    }
    void async(dispatch_block_t block) override { ThreadPool::shared().post(std::move(block)); }
    void sync(dispatch_block_t block) override { block(); }
};

// The serial queue whose block this thread is running, the innermost one when calls nest. Each
// user saves the outer value and puts it back.
thread_local const DispatchQueue* t_currentSerialQueue = nullptr;

class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
public:
    explicit SerialQueue(std::string label)
        : DispatchQueue(std::move(label))
    {
    }

    // Example: three blocks added to an idle queue before its drain starts post one job, which
    // runs all three. The job holds a shared pointer, so the queue outlives its last outside
    // reference until it is drained. Lock order is the queue's mutex, then the pool's.
    void async(dispatch_block_t block) override
    {
        std::lock_guard lock(m_mutex);
        m_blocks.push_back(std::move(block));
        if (!m_draining) {
            m_draining = true;
            ThreadPool::shared().post([self = shared_from_this()] { self->drain(); });
        }
    }
    void sync(dispatch_block_t block) override
    {
        if (t_currentSerialQueue == this)
            NSException::raise(NSInternalInconsistencyException, "dispatch_sync to the serial queue that runs the caller would deadlock");
        foundation::PostAndWait call(std::move(block));
        if (claimIfIdle()) {
            // Idle: the caller runs the block itself, as the queue would.
            const DispatchQueue* outer = std::exchange(t_currentSerialQueue, this);
            call.postable()();
            t_currentSerialQueue = outer;
            releaseClaim();
        } else {
            // The drain may have finished since the claim failed; async looks at m_draining again
            // under the mutex and then posts a new one.
            async(call.postable());
        }
        call.wait();
    }

private:
    bool claimIfIdle()
    {
        std::lock_guard lock(m_mutex);
        if (m_draining)
            return false;
        m_draining = true;
        return true;
    }
    // Blocks queued while the caller ran are drained on the pool.
    void releaseClaim()
    {
        // With blocks waiting, m_draining stays true and the claim passes to the posted drain, so
        // no other caller can slip in ahead of them.
        std::lock_guard lock(m_mutex);
        if (m_blocks.empty())
            m_draining = false;
        else
            ThreadPool::shared().post([self = shared_from_this()] { self->drain(); });
    }

    void drain()
    {
        const DispatchQueue* outer = std::exchange(t_currentSerialQueue, this);
        for (;;) {
            dispatch_block_t block;
            {
                std::lock_guard lock(m_mutex);
                // Finding the deque empty and clearing m_draining share one lock. Were they apart,
                // a block added in between would see a drain under way, post none and be left
                // behind.
                if (m_blocks.empty()) {
                    m_draining = false;
                    break;
                }
                block = std::move(m_blocks.front());
                m_blocks.pop_front();
            }
            runLogged(block, "a block on a serial queue");
        }
        t_currentSerialQueue = outer;
    }

    std::mutex m_mutex;
    std::deque<dispatch_block_t> m_blocks;
    bool m_draining { false };
};

// Delayed blocks for queues other than the main one, waiting in Clock time.
class AfterScheduler {
public:
    static AfterScheduler& shared()
    {
        static AfterScheduler* scheduler = new AfterScheduler;
        return *scheduler;
    }

    void add(double fireDate, dispatch_queue_t queue, dispatch_block_t block)
    {
        std::lock_guard lock(m_mutex);
        // The map sorts by date, then by sequence number: two blocks due at 5.0 get (5.0, 1) and
        // (5.0, 2) and leave in that order.
        m_pending.emplace(std::make_pair(fireDate, ++m_sequence), Entry { std::move(queue), std::move(block) });
        m_changed = true;
        if (!m_started) {
            m_started = true;
            std::thread([this] { work(); }).detach();
        }
        m_condition.notify_one();
    }

private:
    struct Entry {
        dispatch_queue_t queue;
        dispatch_block_t block;
    };

    void work()
    {
        NSThread::setCurrentThreadName("dispatch-after");
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (m_pending.empty()) {
                m_condition.wait(lock, [&] { return !m_pending.empty(); });
                continue;
            }
            Clock& clock = Clock::current();
            double fireDate = m_pending.begin()->first.first;
            if (clock.now() < fireDate) {
                // Cleared under the mutex before waiting, so an add during the wait sets it and
                // ends the wait; the loop then picks the earliest date afresh, as the new block
                // may be due sooner.
                m_changed = false;
                clock.waitUntil(lock, m_condition, fireDate, [&] { return m_changed; });
                continue;
            }
            Entry entry = std::move(m_pending.begin()->second);
            m_pending.erase(m_pending.begin());
            lock.unlock();
            entry.queue->async(std::move(entry.block));
            // Drops the queue reference and any captures before relocking, since a destructor may
            // call back into add.
            entry = {};
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::map<std::pair<double, uint64_t>, Entry> m_pending;
    uint64_t m_sequence { 0 };
    bool m_changed { false };
    bool m_started { false };
};

const dispatch_queue_t& requireQueue(const dispatch_queue_t& queue)
{
    if (!queue)
        NSException::raise(NSInvalidArgumentException, "dispatch to a null queue");
    return queue;
}

}

dispatch_queue_t dispatch_get_main_queue()
{
    // The shared pointer is never freed, so the queue stays usable while static objects are
    // destroyed at exit.
    static const dispatch_queue_t* queue = new dispatch_queue_t(std::make_shared<MainQueue>());
    return *queue;
}

dispatch_queue_t dispatch_get_global_queue(long, unsigned long)
{
    static const dispatch_queue_t* queue = new dispatch_queue_t(std::make_shared<GlobalQueue>());
    return *queue;
}

dispatch_queue_t dispatch_queue_create(const char* label, dispatch_queue_attr_t)
{
    return std::make_shared<SerialQueue>(label ? label : "");
}

// The pointer is into the queue's own label and is valid only while the queue lives.
const char* dispatch_queue_get_label(const dispatch_queue_t& queue)
{
    return queue ? queue->label().c_str() : "";
}

void dispatch_async(const dispatch_queue_t& queue, dispatch_block_t block)
{
    requireQueue(queue)->async(std::move(block));
}

void dispatch_sync(const dispatch_queue_t& queue, dispatch_block_t block)
{
    requireQueue(queue)->sync(std::move(block));
}

void dispatch_after(dispatch_time_t when, const dispatch_queue_t& queue, dispatch_block_t block)
{
    // Comes before the FOREVER test, so a null queue throws even when the block would never run.
    requireQueue(queue);
    if (when == DISPATCH_TIME_FOREVER)
        return;
    // NOW is zero and would otherwise read as a date long past, so the clock is asked. Other
    // values turn from nanoseconds into seconds: 1500000000 becomes 1.5.
    double fireDate = when == DISPATCH_TIME_NOW ? Clock::current().now() : static_cast<double>(when) / NSEC_PER_SEC;
    if (queue->isMainQueue()) {
        NSRunLoop::mainRunLoop()->scheduleCallout(fireDate, 0, [block = std::move(block)] {
            NSRunLoop::mainRunLoop()->enqueueMainQueueBlock(block);
        });
        return;
    }
    AfterScheduler::shared().add(fireDate, queue, std::move(block));
}

void dispatch_main_thread(dispatch_block_t block)
{
    if (NSThread::isMainThread()) {
        block();
        return;
    }
    NSRunLoop::mainRunLoop()->performAndWait(std::move(block));
}
