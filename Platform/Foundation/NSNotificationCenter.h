#pragma once

#include "NSNotification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class NSOperationQueue;

// Posting is synchronous on the poster's thread. The observer list is
// mutex-protected and copied before anyone is called, so observers may add,
// remove (themselves or others) and post while being called; an observer
// removed during a post is not called after its removal. An empty name or a
// nil object matches every name or object.
class NSNotificationCenter : public NSObject {
    OBJC_CLASS(NSNotificationCenter, NSObject)
public:
    static NSNotificationCenter* defaultCenter();

    NSNotificationCenter();
    ~NSNotificationCenter() override;

    // The observer and the object are held weakly; `selector` is sent through
    // msgSend with the notification ("v@:@").
    void addObserver(NSObject* observer, SEL selector, std::string_view name, NSObject* object);
    // Held until removeObserver(token). A null queue calls the block on the
    // posting thread; another queue gets the call as an operation, which is
    // skipped when the token is removed before it runs.
    Ref<NSObject> addObserverForName(std::string_view name, NSObject* object, NSOperationQueue* queue, std::function<void(NSNotification*)> block);

    // Removes every registration of an observer, or the one of a token.
    void removeObserver(NSObject* observerOrToken);
    // Removes the observer's registrations for that name and object (empty
    // name / nil object: any).
    void removeObserver(NSObject* observerOrToken, std::string_view name, NSObject* object);

    void postNotification(Ref<NSNotification> notification);
    void postNotificationName(std::string_view name, NSObject* object, NSDictionary* userInfo = nullptr);

private:
    struct Registration;
    void add(std::shared_ptr<Registration> registration);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
};
