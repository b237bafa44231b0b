#pragma once

class Class;

// The WKWebView navigation-delegate hooks, methods of NSObject so that any
// delegate class can take them: hookDelegateClass adds the marker
// "bvSwizzledWKNavigationDelegate:" and no-op versions of the methods the
// class lacks, then exchanges each with its hook. Besides start, finish,
// provisional failure and the policy decision, a failure after commit and a
// web-process termination end a navigation too. Main thread only.
namespace WKNavigationDelegate_BVWKWebView {

// Adds the hooks to NSObject; run once by the class-load hook.
void installHooks();
void hookDelegateClass(Class* cls);

}
