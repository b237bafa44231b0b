/*
 * Completes a half-built attribute clause: the init stores the attribute and a weak target, and
 * isEqualTo or contains then adds the value to that target and answers the same control for
 * chaining.
 */
#include "BVHtmlPartialQuery.h"

#include "BVHtmlControl.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVHtmlPartialQuery)

BVHtmlPartialQuery* BVHtmlPartialQuery::initWithControl(BVHtmlControl* control, std::string clauseType)
{
    m_targetControl = WeakPtr<BVHtmlControl>(control);
    m_clause = std::move(clauseType);
    return this;
}

Ref<BVHtmlControl> BVHtmlPartialQuery::isEqualTo(std::string_view value)
{
    // The strong reference keeps the target alive through the call and the return.
    Ref<BVHtmlControl> target = targetControl();
    if (target)
        target->attributeIsEqualTo(m_clause, value);
    return target;
}

Ref<BVHtmlControl> BVHtmlPartialQuery::contains(std::string_view value)
{
    Ref<BVHtmlControl> target = targetControl();
    if (target)
        target->attributeContains(m_clause, value);
    return target;
}

void BVHtmlPartialQuery::describe(objc::ClassBuilder<BVHtmlPartialQuery>&)
{
}
