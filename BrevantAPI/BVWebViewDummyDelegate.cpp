/*
 * Registers four UIWebViewDelegate callbacks for a class that overrides none of them, so messages
 * find a method and the inherited defaults answer.
 */
#include "BVWebViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UIWebView.h"

OBJC_IMPLEMENT_CLASS(BVWebViewDummyDelegate)

void BVWebViewDummyDelegate::describe(objc::ClassBuilder<BVWebViewDummyDelegate>& b)
{
    using Delegate = UIWebViewDelegate;
    objc::adoptProtocol<Delegate, &Delegate::webViewShouldStartLoadWithRequest, &Delegate::webViewDidStartLoad, &Delegate::webViewDidFinishLoad,
        &Delegate::webViewDidFailLoadWithError>(b);
}
