#pragma once

#include "BVQueryStart.h"

#include <string_view>

class BVHtmlControl;
class BVWebView;

// The start below a UIWebView wrapper: the native starters keep working (a
// JSON query continues into the web view's subviews), and
// controlWithTagName reaches into its page.
class BVWebViewQueryStart : public BVQueryStart {
    OBJC_CLASS(BVWebViewQueryStart, BVQueryStart)
public:
    BVWebViewQueryStart() = default;
    BVWebViewQueryStart* initWithWebView(BVWebView* webView);

    Ref<BVHtmlControl> controlWithTagName(std::string_view tagName);

    static void describe(objc::ClassBuilder<BVWebViewQueryStart>& builder);
};
