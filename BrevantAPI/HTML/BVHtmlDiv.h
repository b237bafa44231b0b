/*
 * Declares the div element, which adds no accessors to BVHtmlControl, and its name query.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlDiv;
class BVHtmlDivPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlDiv, &bvSameHtmlElement<BVHtmlDiv>, BVHtmlPartialQuery)

// A div element.
class BVHtmlDiv : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlDiv, BVHtmlControl)
};
