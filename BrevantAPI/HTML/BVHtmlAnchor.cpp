/*
 * Builds the anchor classes from the shared macros with the anchor's tag clause.
 */
#include "BVHtmlAnchor.h"

OBJC_IMPLEMENT_CLASS(BVHtmlAnchor)
OBJC_IMPLEMENT_CLASS(BVHtmlAnchorPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Anchor, BVHtmlControl, "tagname=a", "a")
