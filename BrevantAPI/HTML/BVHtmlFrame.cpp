/*
 * Defines the frame element, its name query and BVHtmlControl::asFrame.
 */
#include "BVHtmlFrame.h"

OBJC_IMPLEMENT_CLASS(BVHtmlFrame)
OBJC_IMPLEMENT_CLASS(BVHtmlFramePartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Frame, BVHtmlFrameBase, "tagname=frame", "frame")
