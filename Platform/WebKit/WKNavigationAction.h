/*
 * Carries a navigation's request and reason to the policy question, and names the two answers to
 * it.
 */
#pragma once

#include "NSURLRequest.h"

// Values 0 to 4 equal the engine's own numbers, which WKWebView casts to this type; renumbering
// them would break that cast.
enum WKNavigationType : long {
    WKNavigationTypeLinkActivated = 0,
    WKNavigationTypeFormSubmitted = 1,
    WKNavigationTypeBackForward = 2,
    WKNavigationTypeReload = 3,
    WKNavigationTypeFormResubmitted = 4,
    WKNavigationTypeOther = -1,
};

// WKWebView tests for Allow alone, so a value outside this list cancels too.
enum WKNavigationActionPolicy : long {
    WKNavigationActionPolicyCancel = 0,
    WKNavigationActionPolicyAllow = 1,
};

// What a navigation asks to load, and why.
class WKNavigationAction : public NSObject {
    OBJC_CLASS(WKNavigationAction, NSObject)
public:
    WKNavigationAction() = default;
    WKNavigationAction(Ref<NSURLRequest> request, WKNavigationType type)
        : m_request(std::move(request))
        , m_navigationType(type)
    {
    }

    NSURLRequest* request() const { return m_request.get(); }
    WKNavigationType navigationType() const { return m_navigationType; }

    static void describe(objc::ClassBuilder<WKNavigationAction>& builder);

private:
    Ref<NSURLRequest> m_request;
    // Other is also the type of a default-built action, whose request is null.
    WKNavigationType m_navigationType { WKNavigationTypeOther };
};
