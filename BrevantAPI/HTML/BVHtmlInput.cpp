/*
 * Implements input elements: converting a general control to an input, narrowing by type, reading
 * the value as a number and submitting the containing form. ofType is where the search and text
 * subclasses are made; other types stay on the same object as an added clause.
 */
#include "BVHtmlInput.h"

#include "BVHtmlInputSearch.h"
#include "BVHtmlInputText.h"

#include <array>

OBJC_IMPLEMENT_CLASS(BVHtmlInput)
OBJC_IMPLEMENT_CLASS(BVHtmlInputPartialQuery)

BV_HTML_ELEMENT_IMPLEMENTATION(Input, BVHtmlControl, "tagName=input", "input")

Ref<BVHtmlInput> bvHtmlAsInput(BVHtmlControl* target)
{
    // A null target gives null, so a failed lookup can be passed straight in.
    return target ? target->asInput() : nullptr;
}

double BVHtmlInput::valueAsNumber()
{
    // NSString reads the leading number, so "12.5 kg" gives 12.5.
    return NSString::create(value())->doubleValue();
}

Ref<BVHtmlInput> BVHtmlInput::ofType(std::string_view type)
{
    Ref<NSString> wanted = NSString::create(std::string(type));
    Ref<BVHtmlInput> input;
    if (isTag(wanted.get(), "search"))
        input = make<BVHtmlInputSearch>();
    else if (isTag(wanted.get(), "text"))
        input = make<BVHtmlInputText>();
    if (!input) {
        // For "email" this adds the clause type=email to this input, so later lookups through it
        // are narrowed too.
        addClause("type=" + std::string(type));
        return Ref<BVHtmlInput>(this);
    }
    // Clauses added to this input before ofType do not reach the new one.
    input->initWithBrowserAndParentClauses(ownerBrowser(), parentClauses());
    return input;
}

bool BVHtmlInput::isTextInput()
{
    static constexpr std::array<const char*, 7> kTextTypes { "email", "number", "password", "search", "tel", "text", "url" };
    Ref<NSString> current = NSString::create(type());
    // The loop stops at the first match; a type outside the list, such as "checkbox", falls
    // through to false.
    for (const char* textType : kTextTypes) {
        if (isTag(current.get(), textType))
            return true;
    }
    return false;
}

void BVHtmlInput::submitForm()
{
    // Must come before reference(), whose text is built into the script.
    ensureReference();
    run("_bvLib.submitContainingForm(" + reference() + ")");
}
