/*
 * Wraps a page's img element so native code can read and change its DOM properties. Each accessor
 * passes a fixed property name to a typed helper inherited from BVHtmlControl and stores nothing
 * here, so a getter asks again on every call.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlImage;
class BVHtmlImagePartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlImage, &bvSameHtmlElement<BVHtmlImage>, BVHtmlPartialQuery)

// An image (img) element.
class BVHtmlImage : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlImage, BVHtmlControl)
public:
    std::string alt() { return getStringProperty("alt"); }
    void setAlt(const std::string& value) { setStringProperty("alt", value); }
    std::string src() { return getStringProperty("src"); }
    void setSrc(const std::string& value) { setStringProperty("src", value); }
    // Has no setter, because the DOM keeps this state itself.
    bool complete() { return getBoolProperty("complete"); }
    long width() { return getIntegerProperty("width"); }
    void setWidth(long value) { setIntegerProperty("width", value); }
    long height() { return getIntegerProperty("height"); }
    void setHeight(long value) { setIntegerProperty("height", value); }
    // The size of the image data itself, which setWidth and setHeight do not change.
    long naturalWidth() { return getIntegerProperty("naturalWidth"); }
    long naturalHeight() { return getIntegerProperty("naturalHeight"); }};
