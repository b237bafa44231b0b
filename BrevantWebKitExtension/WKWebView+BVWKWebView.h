#pragma once

#include "NSString.h"

class WKWebView;

// What the agent adds to WKWebView. Its class-load hook exchanges
// setNavigationDelegate: with bvSetNavigationDelegate:, which hooks each new
// navigation-delegate class (NSObject+WKNavigationDelegate_BVWKWebView) so
// that navigations are tracked and every finished page gets the page agent.
namespace BVWKWebViewAdditions {

// How long a command thread waits for one evaluation.
inline constexpr double kEvaluationTimeoutSeconds = 10.0;

// Starts the page agent's evaluation on the main thread and returns; the
// result is only logged.
void bvInjectAutomationLibrary(WKWebView* self);
// The probe's answer; a command-thread call (the main thread gets NO).
bool bvIsAutomationLibraryInjected(WKWebView* self);
// The script's value as the engine types it, or nil for an error, a wait
// past kEvaluationTimeoutSeconds or a call on the main thread (where the
// completion would have to arrive, so waiting could never end).
Ref<NSObject> bvStringByEvaluatingJavaScriptFromString(WKWebView* self, NSString* script);

}
