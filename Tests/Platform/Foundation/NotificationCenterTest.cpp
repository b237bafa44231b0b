/*
 * Exercises a notification center: matching by name and object, removal, and changes made during a
 * post or from several threads. Most tests register recording observers by selector, post, and
 * compare the names recorded before the post returned. Others register blocks, which run on the
 * posting thread or, when given the main queue, once the run loop turns; the returned token is
 * what removes them. The fixture gives each test its own center, so no registration carries over.
 * The last test uses an operation queue alone and checks its order and thread.
 */
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "NSNotificationCenter.h"
#include "NSOperationQueue.h"
#include "NSString.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Records what it receives; `onNotification` lets a test act inside the post.
class NotificationObserver : public NSObject {
    OBJC_CLASS(NotificationObserver, NSObject)
public:
    NotificationObserver() = default;

    void received(NSNotification* notification)
    {
        names.push_back(notification->name());
        // Holding a reference lets a test inspect the notification after the post has returned.
        last = notification;
        // Runs after the recording, so an observer that removes itself here still counts the
        // notification that made it do so.
        if (onNotification)
            onNotification(notification);
    }

    static void describe(objc::ClassBuilder<NotificationObserver>& builder)
    {
        // This name has to match the selector passed to addObserver, or the center would have no
        // method to call.
        builder.method<&NotificationObserver::received>("received:");
    }

    std::vector<std::string> names;
    Ref<NSNotification> last;
    std::function<void(NSNotification*)> onNotification;
};

OBJC_IMPLEMENT_CLASS(NotificationObserver)

namespace {

class NotificationCenter : public RunLoopTestBase {
protected:
    Ref<NSNotificationCenter> m_center = make<NSNotificationCenter>();

    // With the defaults the observer hears any name from any sender. The caller must keep the
    // returned reference: the center holds observers weakly, so dropping it ends the registration.
    Ref<NotificationObserver> observe(std::string_view name = {}, NSObject* object = nullptr)
    {
        auto observer = make<NotificationObserver>();
        m_center->addObserver(observer.get(), "received:"_sel, name, object);
        return observer;
    }
};

TEST_F(NotificationCenter, DeliversNameObjectAndUserInfoToTheSelector)
{
    auto observer = observe("Changed");
    auto sender = NSString::create("sender");
    auto info = NSMutableDictionary::dictionary();
    info->setObject(NSString::create("v"), "k");
    m_center->postNotificationName("Changed", sender.get(), info.get());
    ASSERT_EQ(observer->names, std::vector<std::string> { "Changed" });
    EXPECT_EQ(observer->last->object(), sender.get());
    // Compares pointers: the observer gets the very dictionary that was posted, not a copy.
    EXPECT_EQ(observer->last->userInfo(), info.get());
}

TEST_F(NotificationCenter, NameAndObjectFilters)
{
    auto a = NSString::create("a");
    auto b = NSString::create("a");
    struct Case {
        const char* registeredName;
        NSObject* registeredObject;
        const char* postedName;
        NSObject* postedObject;
        bool delivered;
    };
    // A filter left out at registration matches anything, while one that was given must match the
    // post. So an observer registered for `a` misses a post without an object, yet one registered
    // without an object hears posts from `a`.
    const Case cases[] = {
        { "N", nullptr, "N", nullptr, true },
        { "N", nullptr, "N", a.get(), true },
        { "N", nullptr, "M", nullptr, false },
        { "", nullptr, "M", b.get(), true },
        { "N", a.get(), "N", a.get(), true },
        { "N", a.get(), "N", b.get(), false }, // objects match by identity, not equality
        { "N", a.get(), "N", nullptr, false },
        { "", a.get(), "M", a.get(), true },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.registeredName) + " -> " + test.postedName);
        auto observer = observe(test.registeredName, test.registeredObject);
        m_center->postNotificationName(test.postedName, test.postedObject);
        // The observer is new for each case and there is one post, so its count is 0 or 1 whatever
        // earlier cases did.
        EXPECT_EQ(observer->names.size(), test.delivered ? 1u : 0u);
        m_center->removeObserver(observer.get());
    }
}

TEST_F(NotificationCenter, AnObserverMayRemoveItselfOrOthersWhilePosted)
{
    auto first = observe("N");
    auto second = observe("N");
    auto third = observe("N");
    first->onNotification = [&](NSNotification*) { m_center->removeObserver(first.get()); };
    // `second` is called before `third`, so this takes `third` out while the post is still under
    // way. The center has to notice that before calling it, and cannot rely only on a list taken
    // when the post began.
    second->onNotification = [&](NSNotification*) { m_center->removeObserver(third.get()); };

    m_center->postNotificationName("N", nullptr);
    EXPECT_EQ(first->names.size(), 1u);
    EXPECT_EQ(second->names.size(), 1u);
    EXPECT_EQ(third->names.size(), 0u) << "removed before its turn in the same post";

    // In this round `second` removes `third` again, so removing an observer that is no longer
    // registered must do no harm.
    m_center->postNotificationName("N", nullptr);
    EXPECT_EQ(first->names.size(), 1u);
    EXPECT_EQ(second->names.size(), 2u);
}

TEST_F(NotificationCenter, AnObserverMayPostAndObserveWhilePosted)
{
    auto chain = observe("First");
    auto late = make<NotificationObserver>();
    chain->onNotification = [&](NSNotification*) {
        // Registration and a nested post both happen inside the delivery of "First", so the center
        // cannot hold a plain lock while it calls observers. `chain` listens for "First" only,
        // which keeps the nested post from calling it again.
        m_center->addObserver(late.get(), "received:"_sel, "Second", nullptr);
        m_center->postNotificationName("Second", nullptr);
    };
    auto second = observe("Second");
    m_center->postNotificationName("First", nullptr);
    EXPECT_EQ(second->names, std::vector<std::string> { "Second" });
    EXPECT_EQ(late->names, std::vector<std::string> { "Second" });
}

TEST_F(NotificationCenter, ObserversAreHeldWeakly)
{
    WeakPtr<NotificationObserver> weak;
    {
        auto observer = observe("N");
        weak = observer;
    }
    EXPECT_TRUE(weak.isNull());
    // The registration outlived its observer; the post has to pass over it without touching the
    // freed object.
    m_center->postNotificationName("N", nullptr);
}

TEST_F(NotificationCenter, RemovalByNameAndObjectLeavesTheRest)
{
    auto sender = NSString::create("s");
    auto observer = make<NotificationObserver>();
    m_center->addObserver(observer.get(), "received:"_sel, "A", nullptr);
    m_center->addObserver(observer.get(), "received:"_sel, "B", sender.get());
    m_center->addObserver(observer.get(), "received:"_sel, "C", nullptr);
    m_center->removeObserver(observer.get(), "A", nullptr);
    // No name is given, so the object decides: "B" goes because it was registered for `sender`.
    // "C" was registered for any object and stays, even though its post comes from `sender`.
    m_center->removeObserver(observer.get(), "", sender.get());
    for (const char* name : { "A", "B", "C" })
        m_center->postNotificationName(name, sender.get());
    EXPECT_EQ(observer->names, std::vector<std::string> { "C" });
}

TEST_F(NotificationCenter, BlockObserversRunOnThePosterOrOnTheMainQueue)
{
    std::vector<std::string> events;
    Ref<NSObject> direct = m_center->addObserverForName("N", nullptr, nullptr, [&](NSNotification*) { events.push_back(NSThread::isMainThread() ? "direct on main" : "direct on poster"); });
    Ref<NSObject> queued = m_center->addObserverForName("N", nullptr, NSOperationQueue::mainQueue(), [&](NSNotification* note) {
        events.push_back(std::string(NSThread::isMainThread() ? "queued on main: " : "queued elsewhere: ") + note->name());
    });
    // `events` needs no lock: the direct block writes it on this thread before the join, and the
    // queued block writes it on the main thread only once the loop spins below. That is also why
    // exactly one event is expected right after the join.
    std::thread poster([&] { m_center->postNotificationName("N", nullptr); });
    poster.join();
    EXPECT_EQ(events, std::vector<std::string> { "direct on poster" });
    spinUntil([&] { return events.size() == 2; });
    EXPECT_EQ(events.back(), "queued on main: N");
    m_center->removeObserver(direct.get());
    m_center->removeObserver(queued.get());
}

TEST_F(NotificationCenter, RemovingATokenStopsItsBlockEvenWhenAlreadyQueued)
{
    int calls = 0;
    Ref<NSObject> token = m_center->addObserverForName("N", nullptr, NSOperationQueue::mainQueue(), [&](NSNotification*) { ++calls; });
    m_center->postNotificationName("N", nullptr);
    m_center->removeObserver(token.get());
    m_center->postNotificationName("N", nullptr);
    // Gives queued blocks their chance to run. The first post queued one before the removal, so a
    // count of 0 shows that the token is checked again when the block's turn comes.
    loop()->runMode(NSDefaultRunLoopMode, 0);
    EXPECT_EQ(calls, 0);

    Ref<NSObject> other = m_center->addObserverForName("", nullptr, nullptr, [&](NSNotification*) { ++calls; });
    // Adds ten instead of one so the total tells who ran: 10 is this block alone, 11 both, 1 the
    // removed one.
    Ref<NSObject> kept = m_center->addObserverForName("", nullptr, nullptr, [&](NSNotification*) { calls += 10; });
    m_center->removeObserver(other.get());
    m_center->postNotificationName("N", nullptr);
    EXPECT_EQ(calls, 10) << "only the named token's block is gone";
    m_center->removeObserver(kept.get());
}

TEST_F(NotificationCenter, PostsAndRegistrationsFromManyThreads)
{
    // Atomic because the block runs on whichever thread posts, four at a time.
    std::atomic<int> delivered { 0 };
    Ref<NSObject> token = m_center->addObserverForName("N", nullptr, nullptr, [&](NSNotification*) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // Each thread keeps adding and removing its own block, so the registrations change
                // while the other threads are posting.
                Ref<NSObject> churn = m_center->addObserverForName("N", nullptr, nullptr, [](NSNotification*) { });
                m_center->postNotificationName("N", nullptr);
                m_center->removeObserver(churn.get());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // `token` is registered before the threads start and removed after they end, so each of the 4
    // × 200 posts must reach it exactly once.
    EXPECT_EQ(delivered, 800);
    m_center->removeObserver(token.get());
}

TEST_F(NotificationCenter, AQueueOfItsOwnRunsOperationsInOrderOffTheMainThread)
{
    auto queue = make<NSOperationQueue>();
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> onMain { 0 };
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 100; ++i) {
        // `i` is copied because the loop moves on before the operation runs. The rest is taken by
        // reference, so the test may not return until all operations are done.
        queue->addOperationWithBlock([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
            onMain += NSThread::isMainThread();
            ++finished;
        });
    }
    while (finished < 100)
        std::this_thread::yield();
    std::vector<int> expected;
    for (int i = 0; i < 100; ++i)
        expected.push_back(i);
    // `finished` reaches 100 while the last operation still holds the mutex. Taking it here waits
    // for that operation to let go before `order` is read and the locals are destroyed.
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(onMain, 0);
}

}
