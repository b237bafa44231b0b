#pragma once

class Class;

// The WKWebView navigation-delegate hooks (BVMethodHook): hookDelegateClass
// adds the marker "bvSwizzledWKNavigationDelegate:" and empty versions of
// the methods the class lacks, then hooks each. Besides start, finish,
// provisional failure and the policy decision, a failure after commit and a
// web-process termination end a navigation too. Main thread only.
namespace WKNavigationDelegate_BVWKWebView {

void hookDelegateClass(Class* cls);

}
