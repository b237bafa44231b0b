#pragma once

#include "NSObject.h"

#include <string>
#include <string_view>

class BVQuery;

// A pending property clause over a query, for fluent chains. Does not own its
// query and must not outlive it.
class BVQueryFilter : public NSObject {
    OBJC_CLASS(BVQueryFilter, NSObject)
public:
    BVQueryFilter() = default;
    BVQueryFilter(BVQuery* query, std::string_view property);
    static Ref<BVQueryFilter> queryFilterForQuery(BVQuery* query, std::string_view property);

    BVQuery* query() const { return m_query; }
    const std::string& property() const { return m_property; }

    // The query's property:isEqualTo: with this property: the new wrapper or null.
    Ref<BVQuery> isEqualTo(NSObject* value);
    // Unsupported: raises with "not implemented".
    [[noreturn]] Ref<BVQuery> isNotEqualTo(NSObject* value);

    static void describe(objc::ClassBuilder<BVQueryFilter>& builder);

private:
    BVQuery* m_query { nullptr };
    std::string m_property;
};
