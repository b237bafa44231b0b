/*
 * Builds option lookups below a select: options starts a fresh one, and the other two methods
 * narrow that before answering it.
 */
#include "BVHtmlSelect.h"

#include "BVHtmlOption.h"
#include "BVHtmlQueryStart.h"

OBJC_IMPLEMENT_CLASS(BVHtmlSelect)
OBJC_IMPLEMENT_CLASS(BVHtmlSelectPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Select, BVHtmlControl, "tagName=select", "select")

Ref<BVHtmlOption> BVHtmlSelect::options()
{
    return find()->option();
}

Ref<BVHtmlOption> BVHtmlSelect::selectedOptions()
{
    Ref<BVHtmlOption> options = this->options();
    // Adds @bselected=true to the new lookup only, so an earlier result of options() is not
    // narrowed.
    if (options)
        options->propertyHasBoolValue("selected", true);
    return options;
}

Ref<BVHtmlOption> BVHtmlSelect::item(long index)
{
    Ref<BVHtmlOption> options = this->options();
    if (options)
        options->elementAtIndex(index);
    return options;
}
