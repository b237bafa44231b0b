/*
 * Supplies the definitions behind the image wrapper, tied to the clause tagName=img.
 */
#include "BVHtmlImage.h"

OBJC_IMPLEMENT_CLASS(BVHtmlImage)
OBJC_IMPLEMENT_CLASS(BVHtmlImagePartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Image, BVHtmlControl, "tagName=img", "img")
