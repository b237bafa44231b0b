/*
 * Builds the button classes from the shared macros with the button's tag clause.
 */
#include "BVHtmlButton.h"

OBJC_IMPLEMENT_CLASS(BVHtmlButton)
OBJC_IMPLEMENT_CLASS(BVHtmlButtonPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Button, BVHtmlControl, "tagname=button", "button")
