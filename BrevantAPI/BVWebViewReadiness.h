#pragma once

#include "NSObject.h"

#include <functional>
#include <mutex>
#include <vector>

class UIView;

// The readiness wait both web view wrappers share. Time is counted, not
// measured: a first sleep of 0.3 s, then polls of 0.1 s while the view is
// loading (only when the limit exceeds 0.3 s), then polls of `isReady`;
// whether the count is still below `limit`. Sleeps the calling thread.
namespace BVWebViewReadiness {

inline constexpr double kFirstWait = 0.3;
inline constexpr double kPollInterval = 0.1;

bool waitUntilReadyOrTimeout(double limit, const std::function<bool()>& isLoading, const std::function<bool()>& isReady);

}

// Which web views are loading, from any thread. Weak, so a freed view's mark
// dies with it and never matches a later view at the same address.
class BVWebViewLoadingMarks {
public:
    void setLoading(UIView* webView, bool loading);
    bool isLoading(UIView* webView) const;

private:
    mutable std::mutex m_mutex;
    std::vector<WeakPtr<UIView>> m_loading;
};
