/*
 * Bridges a native query start to a web view's page: the web view is stored as the parent query
 * and recovered from there for each tag lookup.
 */
#include "BVWebViewQueryStart.h"

#include "BVHtmlControl.h"
#include "BVHtmlControlFactory.h"
#include "BVWebView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVWebViewQueryStart)

BVWebViewQueryStart* BVWebViewQueryStart::initWithWebView(BVWebView* webView)
{
    setParentQuery(webView);
    return this;
}

Ref<BVHtmlControl> BVWebViewQueryStart::controlWithTagName(std::string_view tagName)
{
    // The cast is needed because the parent is stored as a general query.
    return BVHtmlControlFactory::factory()->htmlControlWithTagName(tagName, objc_cast<BVWebView>(parentQuery()));
}

void BVWebViewQueryStart::describe(objc::ClassBuilder<BVWebViewQueryStart>&)
{
}
