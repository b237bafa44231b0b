#include "BVWebViewReadiness.h"

#include "NSLog.h"
#include "NSThread.h"

namespace BVWebViewReadiness {

bool waitUntilReadyOrTimeout(double limit, const std::function<bool()>& isLoading, const std::function<bool()>& isReady)
{
    NSThread::sleepForTimeInterval(kFirstWait);
    NSLog("waitUntilReady slept for 0.3 seconds");
    double counted = kFirstWait;
    if (limit > kFirstWait && isLoading()) {
        do {
            NSThread::sleepForTimeInterval(kPollInterval);
            counted += kPollInterval;
        } while (counted < limit && isLoading());
    }
    bool ready = isReady();
    while (counted < limit && !ready) {
        NSThread::sleepForTimeInterval(kPollInterval);
        counted += kPollInterval;
        ready = isReady();
    }
    return counted < limit;
}

}
