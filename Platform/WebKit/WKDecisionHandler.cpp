/*
 * Passes on one navigation decision on the main thread; the destructor's cancel has no effect once
 * a decision was made.
 */
#include "WKDecisionHandler.h"

#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(WKDecisionHandler)

WKDecisionHandler::~WKDecisionHandler()
{
    (*this)(WKNavigationActionPolicyCancel);
}

void WKDecisionHandler::operator()(WKNavigationActionPolicy policy)
{
    // Taken out under the lock, so of two racing callers only one gets it, and run after the lock
    // is released, so the block may call the handler again without deadlock.
    Block block;
    {
        std::lock_guard lock(m_mutex);
        block = std::move(m_block);
        m_block = nullptr;
    }
    if (!block)
        return;
    if (NSThread::isMainThread())
        block(policy);
    else
        dispatch_async(dispatch_get_main_queue(), [block, policy] { block(policy); });
}
