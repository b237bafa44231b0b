#include "BVWebViewDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVWebViewDummyDelegate)

void BVWebViewDummyDelegate::describe(objc::ClassBuilder<BVWebViewDummyDelegate>& b)
{
    b.adoptsProtocol("UIWebViewDelegate");
    b.method<&BVWebViewDummyDelegate::webViewShouldStartLoadWithRequest>("webView:shouldStartLoadWithRequest:navigationType:");
    b.method<&BVWebViewDummyDelegate::webViewDidStartLoad>("webViewDidStartLoad:");
    b.method<&BVWebViewDummyDelegate::webViewDidFinishLoad>("webViewDidFinishLoad:");
    b.method<&BVWebViewDummyDelegate::webViewDidFailLoadWithError>("webView:didFailLoadWithError:");
}
