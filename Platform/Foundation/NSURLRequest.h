#pragma once

#include "NSURL.h"

// A request to load one URL; only the URL is kept.
class NSURLRequest : public NSObject {
    OBJC_CLASS(NSURLRequest, NSObject)
public:
    explicit NSURLRequest(Ref<NSURL> url = nullptr)
        : m_url(std::move(url))
    {
    }
    static Ref<NSURLRequest> requestWithURL(Ref<NSURL> url) { return make<NSURLRequest>(std::move(url)); }

    NSURL* URL() const { return m_url.get(); }

    std::string description() const override;

    static void describe(objc::ClassBuilder<NSURLRequest>& builder);

private:
    Ref<NSURL> m_url;
};
