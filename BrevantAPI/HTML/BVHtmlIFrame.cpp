/*
 * Defines the iframe element, its name query and BVHtmlControl::asIFrame.
 */
#include "BVHtmlIFrame.h"

OBJC_IMPLEMENT_CLASS(BVHtmlIFrame)
OBJC_IMPLEMENT_CLASS(BVHtmlIFramePartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(IFrame, BVHtmlFrameBase, "tagname=iframe", "iframe")
