#pragma once

#include "BVRemoteAutomationMessage.h"
#include "NSObject.h"
#include "NSTimer.h"

#include <map>
#include <string>

// Keeps the messages the agent sent on its own for a while, so that a later
// reply naming one by "responseToMessageId" can be matched back to it.
// Entries nobody claims expire silently on the next tick at or after their
// deadline. Main thread only. Deadlines are on Clock time, so tests can step
// virtual time.
class BVMessageStash : public NSObject {
    OBJC_CLASS(BVMessageStash, NSObject)
public:
    static constexpr double kTickInterval = 1.0;

    BVMessageStash() = default;
    ~BVMessageStash() override;

    // Schedules the repeating expiry timer on the main run loop; nothing when
    // already started.
    void start();
    // Stops the timer and forgets every entry; nothing when not started.
    void stop();
    bool isStarted() const { return m_isStarted; }

    // Stored under the message's id (a second message with the same id
    // replaces the first), whether or not the stash is started.
    void stashMessage(BVRemoteAutomationMessage* message, double timeout);
    // Removes and answers the message stashed under `messageId`, or nil.
    Ref<BVRemoteAutomationMessage> pullMessageWithId(const std::string& messageId);

    // Drops every entry whose deadline has come.
    void timerFired(NSTimer* timer);
    size_t count() const { return m_messagesAwaitingResponse.size(); }

    static void describe(objc::ClassBuilder<BVMessageStash>& builder);

private:
    struct Entry {
        Ref<BVRemoteAutomationMessage> msg;
        double timeoutAt;
    };
    std::map<std::string, Entry> m_messagesAwaitingResponse;
    Ref<NSTimer> m_timer;
    bool m_isStarted { false };
};
