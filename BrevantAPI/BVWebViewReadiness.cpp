/*
 * Polls a page until it is ready and keeps the marks of loading views. The wait first lets loading
 * end, then asks for readiness; the two tests are passed in, and the time they take is not
 * counted.
 */
#include "BVWebViewReadiness.h"

#include "NSLog.h"
#include "NSThread.h"
#include "UIView.h"

#include <algorithm>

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
    // Asked at least once, even when loading used up the limit.
    bool ready = isReady();
    while (counted < limit && !ready) {
        NSThread::sleepForTimeInterval(kPollInterval);
        counted += kPollInterval;
        ready = isReady();
    }
    // The loop above ends on readiness or on the limit, so a count below the limit means ready. A
    // limit of 0.2 is already passed by the first sleep and gives false.
    return counted < limit;
}

}

void BVWebViewLoadingMarks::setLoading(UIView* webView, bool loading)
{
    if (!webView)
        return;
    std::lock_guard lock(m_mutex);
    // Removing the old mark first keeps one entry per view, so a single false clears it however
    // often true was set. Entries of freed views go too, which keeps the list from growing.
    std::erase_if(m_loading, [&](const WeakPtr<UIView>& entry) { return entry.refersTo(webView) || entry.isNull(); });
    if (loading)
        m_loading.emplace_back(webView);
}

bool BVWebViewLoadingMarks::isLoading(UIView* webView) const
{
    std::lock_guard lock(m_mutex);
    return webView && std::ranges::any_of(m_loading, [&](const WeakPtr<UIView>& entry) { return entry.refersTo(webView); });
}
