#pragma once

#include "BVHtmlInput.h"

class BVHtmlInputSearch;
class BVHtmlInputSearchPartialQuery;
Ref<BVHtmlInputSearch> bvHtmlAsInputSearch(BVHtmlControl* target);
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlInputSearch, &bvHtmlAsInputSearch, BVHtmlInputPartialQuery)

// An input of type "search"; made by the input starters and ofType, never by the factory.
class BVHtmlInputSearch : public BVHtmlInput {
    BV_HTML_ELEMENT_CLASS(BVHtmlInputSearch, BVHtmlInput)
public:
    // Sets the value to exactly `text`.
    void setText(const std::string& text);
};
