#pragma once

#include "BVHtmlInput.h"

class BVHtmlInputText;
class BVHtmlInputTextPartialQuery;
Ref<BVHtmlInputText> bvHtmlAsInputText(BVHtmlControl* target);
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlInputText, &bvHtmlAsInputText, BVHtmlInputPartialQuery)

// An input of type "text"; made by the input starters and ofType, never by the factory.
class BVHtmlInputText : public BVHtmlInput {
    BV_HTML_ELEMENT_CLASS(BVHtmlInputText, BVHtmlInput)
public:
    // Sets the value to exactly `text`.
    void setText(const std::string& text);
};
