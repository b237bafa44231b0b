/*
 * Offers an anchor's DOM properties as C++ accessors. The values live in the page: a getter or
 * setter runs a script through BVHtmlControl when called, and nothing is stored here.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlAnchor;
class BVHtmlAnchorPartialQuery;
// The partial query refers to the element class, which is defined below, hence the forward
// declarations.
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlAnchor, &bvSameHtmlElement<BVHtmlAnchor>, BVHtmlPartialQuery)

// An anchor (a) element.
class BVHtmlAnchor : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlAnchor, BVHtmlControl)
public:
    std::string charset() { return getStringProperty("charset"); }
    void setCharset(const std::string& value) { setStringProperty("charset", value); }
    // The DOM property gives the resolved absolute address; getAttribute("href") gives the text as
    // written in the markup. An empty result can also mean that the script gave no string.
    std::string href() { return getStringProperty("href"); }
    void setHref(const std::string& value) { setStringProperty("href", value); }
    std::string hreflang() { return getStringProperty("hreflang"); }
    void setHreflang(const std::string& value) { setStringProperty("hreflang", value); }
    std::string rel() { return getStringProperty("rel"); }
    void setRel(const std::string& value) { setStringProperty("rel", value); }
    std::string rev() { return getStringProperty("rev"); }
    void setRev(const std::string& value) { setStringProperty("rev", value); }
    std::string target() { return getStringProperty("target"); }
    void setTarget(const std::string& value) { setStringProperty("target", value); }
    std::string type() { return getStringProperty("type"); }
    void setType(const std::string& value) { setStringProperty("type", value); }};
