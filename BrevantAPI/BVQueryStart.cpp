/*
 * Holds a strong reference to the step it starts from, and for each requested class makes a fresh
 * step below it and runs that.
 */
#include "BVQueryStart.h"

#include "BVQuery.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVQueryStart)

BVQueryStart::BVQueryStart(BVQuery* parentQuery)
    : m_parentQuery(parentQuery)
{
}

Ref<BVQueryStart> BVQueryStart::startWithParentQuery(BVQuery* parentQuery)
{
    return make<BVQueryStart>(parentQuery);
}

void BVQueryStart::setParentQuery(BVQuery* parentQuery)
{
    m_parentQuery = Ref<BVQuery>(parentQuery);
}

Ref<BVQuery> BVQueryStart::viewOfType(Class* type, bool exactClass)
{
    // The class is used twice: here to choose the wrapper, then as the clause the wrapper runs
    // with.
    Ref<BVQuery> step = BVQuery::newStepForViewType(type, m_parentQuery.get());
    if (!step)
        return nullptr;
    return step->viewOfType(type, exactClass);
}

void BVQueryStart::describe(objc::ClassBuilder<BVQueryStart>&)
{
}
