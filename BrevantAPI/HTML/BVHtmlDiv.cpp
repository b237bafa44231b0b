/*
 * Defines the div element, its name query and BVHtmlControl::asDiv.
 */
#include "BVHtmlDiv.h"

OBJC_IMPLEMENT_CLASS(BVHtmlDiv)
OBJC_IMPLEMENT_CLASS(BVHtmlDivPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Div, BVHtmlControl, "tagname=div", "div")
