/*
 * Implements the text input: a null-tolerant conversion from a general control and the setter for
 * its text.
 */
#include "BVHtmlInputText.h"

OBJC_IMPLEMENT_CLASS(BVHtmlInputText)
OBJC_IMPLEMENT_CLASS(BVHtmlInputTextPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(InputText, BVHtmlInput, "type=text", "input")

Ref<BVHtmlInputText> bvHtmlAsInputText(BVHtmlControl* target)
{
    // Asks the control directly, without going through asInput first.
    return target ? target->asInputText() : nullptr;
}

void BVHtmlInputText::setText(const std::string& text)
{
    setStringProperty("value", text);
}
