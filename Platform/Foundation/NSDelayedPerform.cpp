/*
 * Sends a selector at once or later on the main run loop, passing an optional argument and boxing
 * nothing but object results. A delayed send is recorded in a mutex-guarded registry under a fresh
 * id, and the run loop callout carries that id alone. When the callout runs, it takes the request
 * out of the registry and sends it through the immediate form. Cancelling removes the request from
 * the registry first and the callout afterwards, so a callout that still runs finds no entry and
 * does nothing.
 */
#include "NSDelayedPerform.h"

#include "Clock.h"
#include "MessageSend.h"
#include "Runtime.h"
#include "NSRunLoop.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

// One pending delayed send. The references keep target and argument alive while the entry exists,
// and callout stays 0 until scheduleCallout has returned.
struct Request {
    uint64_t id;
    Ref<NSObject> target;
    SEL sel;
    Ref<NSObject> argument;
    NSRunLoop::CalloutID callout { 0 };
};

// Never destroyed: requests may be cancelled while the process exits.
struct Registry {
    std::mutex mutex;
    std::vector<Request> requests;
    // Raised before use, so the first request gets id 1. Callouts find their request by this
    // number rather than by position, which changes as entries are erased.
    uint64_t lastID { 0 };
};

Registry& registry()
{
    static Registry* shared = new Registry;
    return *shared;
}

// Runs on the callout. Taking the entry out under the lock decides a race with cancellation:
// whichever removes it first wins.
void fire(uint64_t id)
{
    // Declared before the lock, so target and argument are released after it.
    Request request;
    {
        Registry& pending = registry();
        std::lock_guard lock(pending.mutex);
        auto it = std::find_if(pending.requests.begin(), pending.requests.end(), [&](const Request& r) { return r.id == id; });
        if (it == pending.requests.end())
            return;
        request = std::move(*it);
        pending.requests.erase(it);
    }
    // Sent without the lock, because the method may itself schedule or cancel requests and the
    // mutex is not recursive.
    performSelector(request.target.get(), request.sel, request.argument.get());
}

// Removes the requests that the predicate accepts, then cancels their callouts. The predicate runs
// with the registry locked.
template<typename Matches>
void cancelMatching(Matches matches)
{
    // Outlives the lock, so the last release of a target or argument cannot run its destructor
    // while the registry is locked.
    std::vector<Request> cancelled;
    {
        Registry& pending = registry();
        std::lock_guard lock(pending.mutex);
        // Requests to keep move to the front in their old order; the matching ones gather behind
        // end and are moved out before the erase.
        auto end = std::stable_partition(pending.requests.begin(), pending.requests.end(), [&](const Request& r) { return !matches(r); });
        std::move(end, pending.requests.end(), std::back_inserter(cancelled));
        pending.requests.erase(end, pending.requests.end());
    }
    for (const Request& request : cancelled)
        NSRunLoop::mainRunLoop()->cancelCallout(request.callout);
}

// Calls the method with its real return type R, since the call must match the method's signature.
// Scalar results are dropped and answered as nil.
template<typename R>
Ref<NSObject> send(NSObject* target, SEL sel, bool withArgument, NSObject* argument)
{
    if constexpr (std::is_same_v<R, Ref<NSObject>>)
        return withArgument ? msgSend<R>(target, sel, argument) : msgSend<R>(target, sel);
    else if (withArgument)
        msgSend<R>(target, sel, argument);
    else
        msgSend<R>(target, sel);
    return nullptr;
}

}

Ref<NSObject> performSelector(NSObject* target, SEL sel, NSObject* argument)
{
    if (!target)
        return nullptr;
    // Looked up on the class first, because the method's type information decides how the call
    // below is shaped.
    const objc::Method* method = class_getInstanceMethod(target->isa(), sel);
    if (!method) {
        msgSend<void>(target, sel, argument);
        return nullptr;
    }
    // The count includes the receiver and the selector, so 2 means a method without arguments.
    // With 3, the argument is passed even when it is nil.
    bool withArgument = method->argumentTypeCount() != 2;
    char result = method->returnTypeCode();
    // An absent return code (0) is treated as 'v' and so reaches the default branch.
    switch (result ? result : 'v') {
    case '@':
        return send<Ref<NSObject>>(target, sel, withArgument, argument);
    case 'B':
        return send<bool>(target, sel, withArgument, argument);
    case 'c':
        return send<signed char>(target, sel, withArgument, argument);
    case 'i':
        return send<int>(target, sel, withArgument, argument);
    case 'q':
        return send<long>(target, sel, withArgument, argument);
    case 'Q':
        return send<unsigned long>(target, sel, withArgument, argument);
    case 'd':
        return send<double>(target, sel, withArgument, argument);
    case 'f':
        return send<float>(target, sel, withArgument, argument);
    default:
        // Refused by msgSend's signature check with a clear reason.
        return send<void>(target, sel, withArgument, argument);
    }
}

// The request is registered before its callout is scheduled, since the main thread could run the
// callout before scheduleCallout returns here.
void performSelector(NSObject* target, SEL sel, NSObject* argument, double delay)
{
    if (!target)
        return;
    Registry& pending = registry();
    uint64_t id;
    {
        std::lock_guard lock(pending.mutex);
        id = ++pending.lastID;
        pending.requests.push_back({ id, Ref<NSObject>(target), sel, Ref<NSObject>(argument) });
    }
    // A negative or NaN delay fails the comparison and counts as 0: with now at 100, a delay of -5
    // gives 100 and a delay of 2 gives 102.
    double fireDate = Clock::current().now() + (delay > 0 ? delay : 0);
    NSRunLoop::CalloutID callout = NSRunLoop::mainRunLoop()->scheduleCallout(fireDate, 0, [id] { fire(id); });
    std::lock_guard lock(pending.mutex);
    // Looked up again because the request may have fired or been cancelled while the lock was
    // free. If it was cancelled, its callout still runs, but fire finds no such id.
    auto it = std::find_if(pending.requests.begin(), pending.requests.end(), [&](const Request& r) { return r.id == id; });
    if (it != pending.requests.end())
        it->callout = callout;
}

void cancelPreviousPerformRequestsWithTarget(NSObject* target)
{
    cancelMatching([&](const Request& request) { return request.target.get() == target; });
}

void cancelPreviousPerformRequestsWithTarget(NSObject* target, SEL sel, NSObject* argument)
{
    cancelMatching([&](const Request& request) {
        if (request.target.get() != target || request.sel != sel)
            return false;
        NSObject* other = request.argument.get();
        // Identity is tested first, which also covers nil with nil; isEqual is reached only with
        // two non-nil arguments.
        return other == argument || (other && argument && other->isEqual(argument));
    });
}
