/*
 * Offers a button's DOM properties as C++ accessors that run a script in the page when called and
 * store nothing here.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlButton;
class BVHtmlButtonPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlButton, &bvSameHtmlElement<BVHtmlButton>, BVHtmlPartialQuery)

// A button element.
class BVHtmlButton : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlButton, BVHtmlControl)
public:
    // A button without a type attribute reads as "submit", the HTML default.
    std::string type() { return getStringProperty("type"); }
    void setType(const std::string& value) { setStringProperty("type", value); }
    std::string value() { return getStringProperty("value"); }
    void setValue(const std::string& value) { setStringProperty("value", value); }
    bool disabled() { return getBoolProperty("disabled"); }
    void setDisabled(bool value) { setBoolProperty("disabled", value); }
    bool formNoValidate() { return getBoolProperty("formNoValidate"); }};
