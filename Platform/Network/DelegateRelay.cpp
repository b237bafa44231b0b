/*
 * Supplies the queue that passes callback blocks to the main run loop.
 */
#include "DelegateRelay.h"

#include "NSRunLoop.h"

NetworkDelegateQueue mainDelegateQueue()
{
    return [](std::function<void()> block) { NSRunLoop::mainRunLoop()->enqueueMainQueueBlock(std::move(block)); };
}
