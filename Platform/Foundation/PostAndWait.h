#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace foundation {

// Marks the calling thread as blocked in a platform wait for its lifetime.
// A dispatch pool worker hears of it (see setBlockingWaitObserver) and may
// start another worker, so blocks queued behind blocked workers still run.
class BlockingWait {
public:
    BlockingWait();
    ~BlockingWait();
    BlockingWait(const BlockingWait&) = delete;
    BlockingWait& operator=(const BlockingWait&) = delete;

    // Called with true when the thread starts waiting, false when it stops.
    using Observer = void (*)(bool waiting);
    // Per thread; the dispatch pool sets it on its workers.
    static void setObserver(Observer observer);
};

// One block that a caller posts somewhere and waits for: run() runs it (on
// any thread) and records an exception; a block dropped unrun releases the
// waiter as well. The run loop's synchronous main-thread call and the serial
// queue's synchronous call both use it.
class PostAndWait {
public:
    explicit PostAndWait(std::function<void()> block);

    // The block to post; it holds the shared state, so dropping it unrun
    // counts as not run.
    std::function<void()> postable();
    // Waits (a blocking wait) until the block ran or was dropped. Rethrows the
    // block's exception; false when it was dropped unrun.
    bool wait();

private:
    struct State;
    class Runner;
    std::shared_ptr<State> m_state;
    std::function<void()> m_block;
};

}
