/*
 * Implements option elements and the clause that filters them by a boolean property.
 */
#include "BVHtmlOption.h"

OBJC_IMPLEMENT_CLASS(BVHtmlOption)
OBJC_IMPLEMENT_CLASS(BVHtmlOptionPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Option, BVHtmlControl, "tagName=option", "option")

BVHtmlOption* BVHtmlOption::propertyHasBoolValue(std::string_view property, bool value)
{
    // For "selected" and true the clause is @bselected=true.
    addClause("@b" + std::string(property) + "=" + (value ? "true" : "false"));
    return this;
}
