/*
 * Pairs a property name with the query it is to narrow, then passes both to that query's own
 * property step once a value to compare with arrives.
 */
#include "BVQueryFilter.h"

#include "BVQuery.h"
#include "ClassBuilder.h"
#include "NSException.h"

OBJC_IMPLEMENT_CLASS(BVQueryFilter)

BVQueryFilter::BVQueryFilter(BVQuery* query, std::string_view property)
    : m_query(query)
    , m_property(property)
{
}

Ref<BVQueryFilter> BVQueryFilter::queryFilterForQuery(BVQuery* query, std::string_view property)
{
    return make<BVQueryFilter>(query, property);
}

Ref<BVQuery> BVQueryFilter::isEqualTo(NSObject* value)
{
    // A filter made by the default constructor has no query, so the chain ends in null here.
    if (!m_query)
        return nullptr;
    return m_query->property(m_property, value);
}

Ref<BVQuery> BVQueryFilter::isNotEqualTo(NSObject*)
{
    NSException::raise("NSInternalInconsistencyException", "not implemented");
}

void BVQueryFilter::describe(objc::ClassBuilder<BVQueryFilter>&)
{
}
