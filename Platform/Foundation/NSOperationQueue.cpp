/*
 * Runs blocks one at a time, through the main run loop or on a detached thread of the queue's own.
 * addOperationWithBlock stores a block and starts Worker::drain when no thread is running. The
 * thread holds its own reference to the Worker, so blocks already added still run after the queue
 * is destroyed.
 */
#include "NSOperationQueue.h"

#include "ClassBuilder.h"
#include "NSRunLoop.h"

#include <deque>
#include <mutex>
#include <thread>

OBJC_IMPLEMENT_CLASS(NSOperationQueue)

// Shared with its thread, which ends when the queue runs dry and is started
// again by the next block; so nothing ever joins a thread.
struct NSOperationQueue::Worker {
    std::mutex mutex;
    std::deque<std::function<void()>> blocks;
    bool running { false };

    static void drain(std::shared_ptr<Worker> worker)
    {
        for (;;) {
            std::function<void()> block;
            {
                std::lock_guard lock(worker->mutex);
                if (worker->blocks.empty()) {
                    // Cleared under the lock that saw the deque empty, so a block added afterwards
                    // finds no thread and starts one; none is stranded.
                    worker->running = false;
                    return;
                }
                block = std::move(worker->blocks.front());
                worker->blocks.pop_front();
            }
            try {
                // Called without the lock, so a block may add further blocks.
                block();
            } catch (...) {
                foundation::logUncaughtException("an operation-queue block");
            }
        }
    }
};

NSOperationQueue::NSOperationQueue()
    : NSOperationQueue(false)
{
}

NSOperationQueue::NSOperationQueue(bool isMain)
    : m_isMain(isMain)
{
    if (!m_isMain)
        m_worker = std::make_shared<Worker>();
}

NSOperationQueue::~NSOperationQueue() = default;

NSOperationQueue* NSOperationQueue::mainQueue()
{
    static NSOperationQueue* queue = Ref<NSOperationQueue>::adopt(new NSOperationQueue(true)).leak();
    return queue;
}

void NSOperationQueue::addOperationWithBlock(std::function<void()> block)
{
    if (!block)
        return;
    if (m_isMain) {
        NSRunLoop::mainRunLoop()->enqueueMainQueueBlock(std::move(block));
        return;
    }
    std::lock_guard lock(m_worker->mutex);
    m_worker->blocks.push_back(std::move(block));
    // One thread at a time keeps the queue serial.
    if (!m_worker->running) {
        m_worker->running = true;
        std::thread(&Worker::drain, m_worker).detach();
    }
}
