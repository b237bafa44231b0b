#pragma once

#include "NSObject.h"

#include <map>
#include <mutex>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class BVQuery;
class UIView;

// Makes the query that finds a live view again, uniquely, without relying on
// addresses: its class and identifying properties, or an ancestor found that
// way and the view's position below it. A query is answered only when it
// selects that very view. Main thread.
class BVQueryBuilder : public NSObject {
    OBJC_CLASS(BVQueryBuilder, NSObject)
public:
    using Identifiers = std::map<std::string, std::vector<std::string>>;

    static BVQueryBuilder* sharedBuilder();

    // Class name -> identifying property names, in order. Set once at set-up.
    std::shared_ptr<const Identifiers> queryBuilderIdentifiers() const;
    void setQueryBuilderIdentifiers(Identifiers identifiers);
    // The entry of the class or of its nearest superclass that has one.
    std::optional<std::vector<std::string>> queryBuilderIdentifiersForViewType(const Class* viewType) const;

    // Null for null or NSNull; else the unique query below the application root.
    Ref<BVQuery> buildQueryForView(NSObject* view) const;
    Ref<BVQuery> buildUniqueQueryForView(UIView* view, BVQuery* startQuery) const;
    // The nearest of the view and its ancestors that its class and
    // identifying properties single out (the single found view being that
    // very view), or null.
    Ref<BVQuery> firstUniqueParentQueryForView(UIView* view, BVQuery* startQuery) const;
    // The view's class with its position among the views of that class.
    Ref<BVQuery> indexQueryForView(UIView* view, BVQuery* startQuery) const;
    Ref<BVQuery> buildQueryWithIdentifiersForView(UIView* view, BVQuery* startQuery) const;
    Ref<BVQuery> buildQueryWithIdentifiersForView(UIView* view, BVQuery* startQuery, bool stopAtUniqueIdentifiers) const;

    static void describe(objc::ClassBuilder<BVQueryBuilder>& builder);

private:
    struct Private { };

public:
    explicit BVQueryBuilder(Private) { }

private:
    // Replaced whole when set, so a reader keeps a stable table.
    std::shared_ptr<const Identifiers> table() const;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Identifiers> m_identifiers;
};
