#pragma once

#include "WKNavigationAction.h"

#include <functional>
#include <mutex>

// The decision handler block of a navigation policy question, as an object
// that travels through the runtime. The first call decides; later calls do
// nothing. One that is never called cancels the navigation when it goes.
class WKDecisionHandler : public NSObject {
    OBJC_CLASS(WKDecisionHandler, NSObject)
public:
    using Block = std::function<void(WKNavigationActionPolicy)>;
    explicit WKDecisionHandler(Block block = nullptr)
        : m_block(std::move(block))
    {
    }
    ~WKDecisionHandler() override;

    // Any thread; the decision reaches the engine on the main thread.
    void operator()(WKNavigationActionPolicy policy);

private:
    std::mutex m_mutex;
    Block m_block;
};
