/*
 * Keeps a list of registrations and delivers each posted notification to those that match its name
 * and object. Selector observers are held weakly and called directly; block observers are
 * identified by a token and run either at once or on their operation queue. A post copies the
 * matching entries under the mutex and calls them after releasing it, in the order they were
 * added. Each entry's `removed` flag then stops calls to observers that were removed between the
 * copy and the call.
 */
#include "NSNotificationCenter.h"

#include "ClassBuilder.h"
#include "NSDelayedPerform.h"
#include "NSOperationQueue.h"

#include <atomic>

OBJC_IMPLEMENT_CLASS(NSNotificationCenter)

namespace {

// What addObserverForName hands out; its identity names the registration.
class NSObserverToken : public NSObject {
    OBJC_CLASS_NAMED(NSObserverToken, "__NSObserver", NSObject)
public:
    NSObserverToken() = default;
};

}

OBJC_IMPLEMENT_CLASS(NSObserverToken)

struct NSNotificationCenter::Registration {
    // Empty matches every name.
    std::string name;
    // Kept apart from the weak `object`, so that a filter whose object has gone does not turn into
    // one that accepts any object.
    bool matchesAnyObject { true };
    WeakPtr<NSObject> object;
    // Selector observers.
    WeakPtr<NSObject> observer;
    SEL selector { nullptr };
    // Block observers.
    Ref<NSObject> token;
    Ref<NSOperationQueue> queue;
    std::function<void(NSNotification*)> block;

    // Set under the center's mutex but read without it by posts and queued blocks that already
    // hold the entry, hence atomic.
    std::atomic<bool> removed { false };

    bool belongsTo(const NSObject* observerOrToken) const
    {
        return token ? token.get() == observerOrToken : observer.refersTo(observerOrToken);
    }
    bool matches(std::string_view postedName, const NSObject* postedObject) const
    {
        // With name "A" and object x, only a post of "A" from x matches; a post of "A" without an
        // object does not.
        return (name.empty() || name == postedName) && (matchesAnyObject || (postedObject && object.refersTo(postedObject)));
    }
    bool observesObject(const NSObject* wanted) const
    {
        // Used for removal: a null `wanted` covers every registration, while a given object leaves
        // those made for any object in place.
        return !wanted || (!matchesAnyObject && object.refersTo(wanted));
    }
    // A selector observer that is gone never matches again.
    bool isDead() const { return !token && observer.isNull(); }
};

NSNotificationCenter* NSNotificationCenter::defaultCenter()
{
    static NSNotificationCenter* center = make<NSNotificationCenter>().leak();
    return center;
}

NSNotificationCenter::NSNotificationCenter() = default;
NSNotificationCenter::~NSNotificationCenter() = default;

void NSNotificationCenter::add(std::shared_ptr<Registration> registration)
{
    std::lock_guard lock(m_mutex);
    // Selector observers need not unregister before they go: their entries are swept on the next
    // add and are skipped by posts until then.
    std::erase_if(m_registrations, [](const auto& entry) { return entry->isDead(); });
    m_registrations.push_back(std::move(registration));
}

void NSNotificationCenter::addObserver(NSObject* observer, SEL selector, std::string_view name, NSObject* object)
{
    if (!observer || !selector)
        return;
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->matchesAnyObject = !object;
    registration->object = object;
    registration->observer = observer;
    registration->selector = selector;
    add(std::move(registration));
}

Ref<NSObject> NSNotificationCenter::addObserverForName(std::string_view name, NSObject* object, NSOperationQueue* queue, std::function<void(NSNotification*)> block)
{
    Ref<NSObject> token = make<NSObserverToken>();
    // Without a block nothing is registered, yet the caller still gets a token that can be passed
    // to removeObserver.
    if (!block)
        return token;
    auto registration = std::make_shared<Registration>();
    registration->name = name;
    registration->matchesAnyObject = !object;
    registration->object = object;
    registration->token = token;
    registration->queue = queue;
    registration->block = std::move(block);
    add(std::move(registration));
    return token;
}

void NSNotificationCenter::removeObserver(NSObject* observerOrToken)
{
    removeObserver(observerOrToken, {}, nullptr);
}

void NSNotificationCenter::removeObserver(NSObject* observerOrToken, std::string_view name, NSObject* object)
{
    if (!observerOrToken)
        return;
    // Released after the lock: a token's block may hold anything.
    std::vector<std::shared_ptr<Registration>> removed;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const std::shared_ptr<Registration>& entry) {
        // An empty `name` covers all names. A given one must be equal, so removing "A" keeps an
        // observer registered for every name.
        if (!entry->belongsTo(observerOrToken) || !(name.empty() || entry->name == name) || !entry->observesObject(object))
            return false;
        // Erasing alone would not reach a post that has already copied this entry.
        entry->removed = true;
        removed.push_back(entry);
        return true;
    });
}

void NSNotificationCenter::postNotification(Ref<NSNotification> notification)
{
    if (!notification)
        return;
    // Shared pointers keep the entries alive if an observer removes them during delivery.
    // Observers added meanwhile are not in this copy and miss this notification.
    std::vector<std::shared_ptr<Registration>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_registrations) {
            if (entry->matches(notification->name(), notification->object()))
                matching.push_back(entry);
        }
    }
    for (const auto& entry : matching) {
        if (entry->removed)
            continue;
        if (!entry->token) {
            // The strong reference keeps the observer alive for the length of the call; one that
            // is already gone is skipped.
            if (Ref<NSObject> observer = entry->observer.lock())
                performSelector(observer.get(), entry->selector, notification.get());
        } else if (!entry->queue) {
            entry->block(notification.get());
        } else {
            // The block shares ownership of the entry and the notification, since it may run after
            // the post has returned. It checks `removed` again because the observer may be removed
            // while the block waits in the queue.
            entry->queue->addOperationWithBlock([entry, notification] {
                if (!entry->removed)
                    entry->block(notification.get());
            });
        }
    }
}

void NSNotificationCenter::postNotificationName(std::string_view name, NSObject* object, NSDictionary* userInfo)
{
    postNotification(NSNotification::notificationWithName(name, object, userInfo));
}
