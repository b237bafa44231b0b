/*
 * Declares the frame element, which adds its tag clause and typed name query to the accessors of
 * BVHtmlFrameBase.
 */
#pragma once

#include "BVHtmlFrameBase.h"
#include "BVHtmlElementClass.h"

class BVHtmlFrame;
class BVHtmlFramePartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlFrame, &bvSameHtmlElement<BVHtmlFrame>, BVHtmlPartialQuery)

// A frame element.
class BVHtmlFrame : public BVHtmlFrameBase {
    BV_HTML_ELEMENT_CLASS(BVHtmlFrame, BVHtmlFrameBase)
public:
};
