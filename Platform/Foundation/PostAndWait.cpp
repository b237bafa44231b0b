/*
 * Lets a thread hand a block to another and sleep until it has run or was dropped. postable()
 * moves the block into a Runner that shares State with the waiter; the Runner reports through
 * finish(), and wait() returns or rethrows the outcome. postable() is meant to be called once, and
 * before wait(), as only a Runner ends the wait.
 */
#include "PostAndWait.h"

#include <utility>

namespace foundation {

namespace {
thread_local BlockingWait::Observer t_blockingObserver = nullptr;
}

BlockingWait::BlockingWait()
{
    if (t_blockingObserver)
        t_blockingObserver(true);
}

BlockingWait::~BlockingWait()
{
    if (t_blockingObserver)
        t_blockingObserver(false);
}

void BlockingWait::setObserver(Observer observer)
{
    t_blockingObserver = observer;
}

struct PostAndWait::State {
    std::mutex mutex;
    std::condition_variable condition;
    bool finished { false };
    bool ran { false };
    std::exception_ptr error;

    void finish(bool didRun, std::exception_ptr failure)
    {
        std::lock_guard lock(mutex);
        // The flag stays set, so a block that finishes before wait() begins is not missed.
        finished = true;
        ran = didRun;
        error = std::move(failure);
        condition.notify_all();
    }
};

// Lives in the posted block: if the block is dropped unrun, the waiter
// learns so from the destructor.
class PostAndWait::Runner {
public:
    Runner(std::shared_ptr<State> state, std::function<void()> block)
        : m_state(std::move(state))
        , m_block(std::move(block))
    {
    }
    ~Runner()
    {
        if (!m_done)
            m_state->finish(false, nullptr);
    }
    void run()
    {
        std::exception_ptr error;
        try {
            m_block();
        } catch (...) {
            error = std::current_exception();
        }
        // The block's captures go before the waiter resumes.
        m_block = nullptr;
        // Keeps the destructor from reporting the block as not run.
        m_done = true;
        m_state->finish(true, std::move(error));
    }

private:
    std::shared_ptr<State> m_state;
    std::function<void()> m_block;
    bool m_done { false };
};

PostAndWait::PostAndWait(std::function<void()> block)
    : m_state(std::make_shared<State>())
    , m_block(std::move(block))
{
}

std::function<void()> PostAndWait::postable()
{
    // std::function needs a copyable callable, so its copies share one Runner, and a drop is
    // reported when the last copy goes.
    auto runner = std::make_shared<Runner>(m_state, std::move(m_block));
    return [runner] { runner->run(); };
}

bool PostAndWait::wait()
{
    // Declared before the lock, so the observer is called without the mutex held, both on entry
    // and on exit.
    BlockingWait blocking;
    std::unique_lock lock(m_state->mutex);
    m_state->condition.wait(lock, [&] { return m_state->finished; });
    // Taken out, so the exception is released on this thread, which handles it.
    if (std::exception_ptr error = std::exchange(m_state->error, nullptr))
        std::rethrow_exception(error);
    return m_state->ran;
}

}
