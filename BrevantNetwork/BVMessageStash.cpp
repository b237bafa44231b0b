/*
 * Keeps sent messages by id until a reply claims them or their time runs out. stashMessage stores
 * a message with its deadline, pullMessageWithId takes it out, and a repeating timer between start
 * and stop clears what is overdue. Without a running timer entries do not expire.
 */
#include "BVMessageStash.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSTimer.h"

OBJC_IMPLEMENT_CLASS(BVMessageStash)

void BVMessageStash::describe(objc::ClassBuilder<BVMessageStash>& b)
{
    b.method<&BVMessageStash::timerFired>("timerFired:");
    b.getter<&BVMessageStash::isStarted>("isStarted");
}

BVMessageStash::~BVMessageStash()
{
    // The run loop keeps a scheduled timer alive by itself, so it must be invalidated or it would
    // go on ticking after the stash is gone.
    if (m_timer)
        m_timer->invalidate();
}

void BVMessageStash::start()
{
    if (m_isStarted)
        return;
    m_isStarted = true;
    // A block holding the stash weakly: the run loop must not keep it alive.
    WeakPtr<BVMessageStash> weakSelf(this);
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kTickInterval, true, [weakSelf](NSTimer* timer) {
        // The lock gives a strong reference that keeps the stash alive during the tick.
        if (Ref<BVMessageStash> stash = weakSelf.lock())
            stash->timerFired(timer);
    });
}

void BVMessageStash::stop()
{
    if (!m_isStarted)
        return;
    m_isStarted = false;
    if (m_timer)
        m_timer->invalidate();
    m_timer = nullptr;
    m_messagesAwaitingResponse.clear();
}

void BVMessageStash::stashMessage(BVRemoteAutomationMessage* message, double timeout)
{
    if (!message)
        return;
    // The deadline is absolute: stashed at 10 with a timeout of 30, an entry is dropped by the
    // first tick at 40 or later. Until that tick it can still be pulled.
    m_messagesAwaitingResponse[message->messageId()] = { Ref<BVRemoteAutomationMessage>(message), Clock::current().now() + timeout };
}

Ref<BVRemoteAutomationMessage> BVMessageStash::pullMessageWithId(const std::string& messageId)
{
    auto found = m_messagesAwaitingResponse.find(messageId);
    if (found == m_messagesAwaitingResponse.end())
        return nullptr;
    // Moved out before the erase, which destroys the entry and its reference.
    Ref<BVRemoteAutomationMessage> message = std::move(found->second.msg);
    m_messagesAwaitingResponse.erase(found);
    return message;
}

void BVMessageStash::timerFired(NSTimer*)
{
    double now = Clock::current().now();
    std::erase_if(m_messagesAwaitingResponse, [now](const auto& entry) { return now >= entry.second.timeoutAt; });
}
