#pragma once

#include "NSObject.h"

class BVQuery;

// The open position below a step (or at the application root) from which a
// new step is made for a view class. Holds no clauses.
class BVQueryStart : public NSObject {
    OBJC_CLASS(BVQueryStart, NSObject)
public:
    BVQueryStart() = default;
    explicit BVQueryStart(BVQuery* parentQuery);
    static Ref<BVQueryStart> startWithParentQuery(BVQuery* parentQuery);

    // A new wrapper step for the class (from the view factory), given its
    // class clause and run: the wrapper of the first found view, or null.
    virtual Ref<BVQuery> viewOfType(Class* type, bool exactClass = false);

    BVQuery* parentQuery() const { return m_parentQuery.get(); }
    void setParentQuery(BVQuery* parentQuery);

    static void describe(objc::ClassBuilder<BVQueryStart>& builder);

private:
    Ref<BVQuery> m_parentQuery;
};
