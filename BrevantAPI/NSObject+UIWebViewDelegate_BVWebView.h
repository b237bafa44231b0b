#pragma once

class Class;

// The UIWebView delegate hooks. They are methods of NSObject, so that any
// delegate class can take them: hookDelegateClass adds the marker
// "bvSwizzledUIWebViewDelegate:" and no-op versions of the four delegate
// methods the class lacks, then exchanges each with its hook. Main thread only.
namespace UIWebViewDelegate_BVWebView {

// Adds the four hooks to NSObject; run once by the class-load hook.
void installHooks();
void hookDelegateClass(Class* cls);

}
