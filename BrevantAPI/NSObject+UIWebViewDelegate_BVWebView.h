#pragma once

class Class;

// The UIWebView delegate hooks (BVMethodHook): hookDelegateClass adds the
// marker "bvSwizzledUIWebViewDelegate:" and empty versions of the four
// delegate methods the class lacks, then hooks each. Main thread only.
namespace UIWebViewDelegate_BVWebView {

void hookDelegateClass(Class* cls);

}
