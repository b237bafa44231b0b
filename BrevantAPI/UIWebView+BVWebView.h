#pragma once

#include "CGGeometry.h"

class UIView;
class UIWebView;

// What the agent adds to UIWebView: the page agent's injection and probe,
// and the offset of its scroll view. Its class-load hook exchanges
// setDelegate: with bvSetDelegate:, which hooks each new delegate class
// (NSObject+UIWebViewDelegate_BVWebView) so that loads are tracked and every
// finished page gets the page agent. Main thread only.
namespace BVWebViewAdditions {

void bvInjectAutomationLibrary(UIWebView* self);
bool bvIsAutomationLibraryInjected(UIWebView* self);
// The contentOffset of the first UIScrollView subview; zero without one.
CGPoint scrollViewContentOffset(UIWebView* self);
void didPresentModalView(UIWebView* self, UIView* view);

}
