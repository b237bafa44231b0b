/*
 * Wraps an option of a select: its texts, its state and its position. Accessors read or write the
 * DOM property directly, while propertyHasBoolValue changes only which options the lookup matches.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlOption;
class BVHtmlOptionPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlOption, &bvSameHtmlElement<BVHtmlOption>, BVHtmlPartialQuery)

// An option element of a select.
class BVHtmlOption : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlOption, BVHtmlControl)
public:
    std::string label() { return getStringProperty("label"); }
    void setLabel(const std::string& value) { setStringProperty("label", value); }
    // In the DOM an option without a value attribute reports its text here.
    std::string value() { return getStringProperty("value"); }
    void setValue(const std::string& value) { setStringProperty("value", value); }
    std::string text() { return getStringProperty("text"); }
    void setText(const std::string& value) { setStringProperty("text", value); }
    bool disabled() { return getBoolProperty("disabled"); }
    void setDisabled(bool value) { setBoolProperty("disabled", value); }
    bool selected() { return getBoolProperty("selected"); }
    void setSelected(bool value) { setBoolProperty("selected", value); }
    // The initial state from the markup; selected is the current one, which the user or
    // setSelected can change.
    bool defaultSelected() { return getBoolProperty("defaultSelected"); }
    // Read only: the position follows from the option's place in its select.
    long index() { return getIntegerProperty("index"); }
    // Adds the clause that the boolean DOM property has this value.
    BVHtmlOption* propertyHasBoolValue(std::string_view property, bool value);
};
