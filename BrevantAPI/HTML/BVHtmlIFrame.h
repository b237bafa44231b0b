/*
 * Declares the iframe element, which adds align, its tag clause and a typed name query to the
 * accessors of BVHtmlFrameBase.
 */
#pragma once

#include "BVHtmlFrameBase.h"
#include "BVHtmlElementClass.h"

class BVHtmlIFrame;
class BVHtmlIFramePartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlIFrame, &bvSameHtmlElement<BVHtmlIFrame>, BVHtmlPartialQuery)

// An iframe element.
class BVHtmlIFrame : public BVHtmlFrameBase {
    BV_HTML_ELEMENT_CLASS(BVHtmlIFrame, BVHtmlFrameBase)
public:
    std::string align() { return getStringProperty("align"); }
    void setAlign(const std::string& value) { setStringProperty("align", value); }};
