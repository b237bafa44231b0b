/*
 * Declares the form element, whose accessors read or write the DOM property of the same name by
 * script and cache nothing.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlForm;
class BVHtmlFormPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlForm, &bvSameHtmlElement<BVHtmlForm>, BVHtmlPartialQuery)

// A form element.
class BVHtmlForm : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlForm, BVHtmlControl)
public:
    std::string acceptCharset() { return getStringProperty("acceptCharset"); }
    void setAcceptCharset(const std::string& value) { setStringProperty("acceptCharset", value); }
    // The DOM gives the resolved address, so a relative action reads back as an absolute one.
    std::string action() { return getStringProperty("action"); }
    void setAction(const std::string& value) { setStringProperty("action", value); }
    std::string enctype() { return getStringProperty("enctype"); }
    void setEnctype(const std::string& value) { setStringProperty("enctype", value); }
    // The DOM answers with a known keyword in lower case: after setting "POST" this reads "post".
    std::string method() { return getStringProperty("method"); }
    void setMethod(const std::string& value) { setStringProperty("method", value); }
    std::string target() { return getStringProperty("target"); }
    void setTarget(const std::string& value) { setStringProperty("target", value); }
    // Counts the form's listed controls, leaving out image inputs.
    long length() { return getIntegerProperty("length"); }
    void reset();
    void submit();
};
