/*
 * Implements the search input: the checked conversion from a general control and the setter for
 * its text.
 */
#include "BVHtmlInputSearch.h"

OBJC_IMPLEMENT_CLASS(BVHtmlInputSearch)
OBJC_IMPLEMENT_CLASS(BVHtmlInputSearchPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(InputSearch, BVHtmlInput, "type=search", "input")

Ref<BVHtmlInputSearch> bvHtmlAsInputSearch(BVHtmlControl* target)
{
    // Converts in two steps, and null from either one gives null.
    Ref<BVHtmlInput> input = target ? target->asInput() : nullptr;
    return input ? input->asInputSearch() : nullptr;
}

void BVHtmlInputSearch::setText(const std::string& text)
{
    setStringProperty("value", text);
}
