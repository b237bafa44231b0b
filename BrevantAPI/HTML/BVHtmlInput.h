/*
 * Wraps an input element's form, text and state properties as typed accessors over the helpers of
 * BVHtmlControl. One class serves every input type, so a property may have no meaning for the
 * current one, such as checked on a text field. Values are not cached: each getter reads the
 * property again.
 */
#pragma once

#include "BVHtmlElementClass.h"

class BVHtmlInput;
class BVHtmlInputPartialQuery;
// Answers null for a null target. The partial query below uses it to turn the extended control
// back into an input, so it must be declared first.
Ref<BVHtmlInput> bvHtmlAsInput(BVHtmlControl* target);
BV_HTML_PARTIAL_QUERY_CLASS(BVHtmlInput, &bvHtmlAsInput, BVHtmlPartialQuery)

// An input element of any type.
class BVHtmlInput : public BVHtmlControl {
    BV_HTML_ELEMENT_CLASS(BVHtmlInput, BVHtmlControl)
public:
    std::string formAction() { return getStringProperty("formAction"); }
    void setFormAction(const std::string& value) { setStringProperty("formAction", value); }
    std::string formEnctype() { return getStringProperty("formEnctype"); }
    void setFormEnctype(const std::string& value) { setStringProperty("formEnctype", value); }
    std::string formMethod() { return getStringProperty("formMethod"); }
    void setFormMethod(const std::string& value) { setStringProperty("formMethod", value); }
    std::string formTarget() { return getStringProperty("formTarget"); }
    void setFormTarget(const std::string& value) { setStringProperty("formTarget", value); }
    std::string placeholder() { return getStringProperty("placeholder"); }
    void setPlaceholder(const std::string& value) { setStringProperty("placeholder", value); }
    // The DOM keeps this apart from value: it is the initial text a form reset returns to, while
    // value is the current text.
    std::string defaultValue() { return getStringProperty("defaultValue"); }
    void setDefaultValue(const std::string& value) { setStringProperty("defaultValue", value); }
    std::string value() { return getStringProperty("value"); }
    void setValue(const std::string& value) { setStringProperty("value", value); }
    // Read only here; ofType selects by type and does not change the element.
    std::string type() { return getStringProperty("type"); }
    bool checked() { return getBoolProperty("checked"); }
    void setChecked(bool value) { setBoolProperty("checked", value); }
    bool disabled() { return getBoolProperty("disabled"); }
    void setDisabled(bool value) { setBoolProperty("disabled", value); }
    bool formNoValidate() { return getBoolProperty("formNoValidate"); }
    void setFormNoValidate(bool value) { setBoolProperty("formNoValidate", value); }
    // In the DOM this is only how a checkbox looks and is independent of checked, so setting one
    // leaves the other as it was.
    bool indeterminate() { return getBoolProperty("indeterminate"); }
    void setIndeterminate(bool value) { setBoolProperty("indeterminate", value); }
    bool readOnly() { return getBoolProperty("readOnly"); }
    void setReadOnly(bool value) { setBoolProperty("readOnly", value); }
    bool required() { return getBoolProperty("required"); }
    void setRequired(bool value) { setBoolProperty("required", value); }
    // The value text read as a number; 0 when it is none.
    double valueAsNumber();

    // "search" and "text" (in any case) give a new search or text input over
    // the parent clauses only; another type narrows this input and answers it.
    Ref<BVHtmlInput> ofType(std::string_view type);
    // True for the seven types listed in the implementation. An input without a type attribute
    // counts, since the DOM reports its type as "text".
    bool isTextInput();
    // Acts on the form that contains this input, through a script run in the page.
    void submitForm();
};
