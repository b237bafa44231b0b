#pragma once

#include "NSObject.h"

#include <string>

// Class-side thread facts; threads themselves are std::threads and the
// dispatch queues' workers.
class NSThread : public NSObject {
    OBJC_CLASS(NSThread, NSObject)
public:
    // The process's initial thread, whoever runs the loop: the thread whose id
    // is the process id.
    static bool isMainThread();
    // Through Clock::current(), so tests can check the wait without spending it.
    static void sleepForTimeInterval(double seconds);
    static std::string currentThreadName();
    // Names the calling thread for debuggers and logs (at most 15 bytes kept).
    static void setCurrentThreadName(const std::string& name);

    static void describe(objc::ClassBuilder<NSThread>& builder);

protected:
    NSThread() = default;
};
