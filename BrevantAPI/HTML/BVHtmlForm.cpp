/*
 * Defines the form element, whose reset and submit run as script calls on its reference.
 */
#include "BVHtmlForm.h"

OBJC_IMPLEMENT_CLASS(BVHtmlForm)
OBJC_IMPLEMENT_CLASS(BVHtmlFormPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Form, BVHtmlControl, "tagname=form", "form")

void BVHtmlForm::reset()
{
    runOnReference("reset()");
}

void BVHtmlForm::submit()
{
    // The DOM's submit() skips validation and fires no submit event, unlike a user's submit.
    runOnReference("submit()");
}
