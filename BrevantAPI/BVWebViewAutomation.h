#pragma once

#include "NSString.h"
#include "Runtime.h"

// A web view a web command can drive: its page made ready, given the page
// agent, and scripts run in it from any thread.
struct BVWebViewAutomation {
    OBJC_PROTOCOL(BVWebViewAutomation)
    virtual ~BVWebViewAutomation() = default;
    // Makes sure the page agent is in the current page.
    virtual void injectAutomationScript() = 0;
    // Waits, with no limit of its own, until the page is ready.
    virtual void waitUntilReady() = 0;
    // Waits about `seconds` at most; whether the page became ready in time.
    virtual bool waitUntilReadyOrTimeout(double seconds) = 0;
    // The value of the script; blocks until the main thread has run it.
    virtual Ref<NSObject> runScript(NSString* script) = 0;
    // Runs "<reference>.<script>" as one expression.
    virtual Ref<NSObject> runScriptOnReference(NSString* script, NSString* reference) = 0;
};
