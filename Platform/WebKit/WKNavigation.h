#pragma once

#include "NSObject.h"

// Stands for one navigation of a WKWebView; it carries nothing readable.
class WKNavigation : public NSObject {
    OBJC_CLASS(WKNavigation, NSObject)
public:
    WKNavigation() = default;
};
