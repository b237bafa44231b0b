/*
 * Wraps a select element: its own state through DOM properties, and its options through separate
 * lookups. The option methods answer elements to search for, not a collection, so counting is left
 * to length.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlOption;
class BVHtmlSelect;
class BVHtmlSelectPartialQuery;
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlSelect, &bvSameHtmlElement<BVHtmlSelect>, BVHtmlPartialQuery)

// A select element and its options.
class BVHtmlSelect : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlSelect, BVHtmlControl)
public:
    std::string value() { return getStringProperty("value"); }
    void setValue(const std::string& value) { setStringProperty("value", value); }
    std::string type() { return getStringProperty("type"); }
    bool disabled() { return getBoolProperty("disabled"); }
    void setDisabled(bool value) { setBoolProperty("disabled", value); }
    bool multiple() { return getBoolProperty("multiple"); }
    void setMultiple(bool value) { setBoolProperty("multiple", value); }
    // The DOM gives -1 when nothing is selected, and setting -1 clears the selection.
    long selectedIndex() { return getIntegerProperty("selectedIndex"); }
    void setSelectedIndex(long value) { setIntegerProperty("selectedIndex", value); }
    long size() { return getIntegerProperty("size"); }
    void setSize(long value) { setIntegerProperty("size", value); }
    long length() { return getIntegerProperty("length"); }
    // In the DOM this resizes the option list: setting 2 on a select with five options removes the
    // last three.
    void setLength(long value) { setIntegerProperty("length", value); }

    // A new option element below this select on every call.
    Ref<BVHtmlOption> options();
    // A new lookup on every call, limited to options whose selected property is true.
    Ref<BVHtmlOption> selectedOptions();
    Ref<BVHtmlOption> item(long index);
};
