/*
 * Works backwards from a view to a query that finds it. Going from the view up through its
 * superviews, it tries to single out a level by class and by the identifier properties set for
 * that class. If that level is the view itself, its query is the answer; otherwise the view is
 * picked by position among the class matches below the named ancestor, or below the start when no
 * level could be named. The identifier table is swapped whole under a mutex and read as an
 * immutable snapshot.
 */
#include "BVQueryBuilder.h"

#include "BVApplication.h"
#include "BVQuery.h"
#include "BVQueryStart.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSNull.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(BVQueryBuilder)

namespace {

Ref<BVQueryStart> startBelow(BVQuery* startQuery)
{
    if (startQuery)
        return startQuery->find();
    return BVApplication::application()->find();
}

bool singlesOut(BVQuery* query, UIView* view)
{
    return query && query->count() == 1 && query->foundViews()->objectAtIndex(0) == view;
}

}

BVQueryBuilder* BVQueryBuilder::sharedBuilder()
{
    static Ref<BVQueryBuilder> shared = make<BVQueryBuilder>(Private {});
    return shared.get();
}

std::shared_ptr<const BVQueryBuilder::Identifiers> BVQueryBuilder::table() const
{
    // The caller leaves with its own reference, so a table set meanwhile does not destroy the one
    // being read.
    std::lock_guard lock(m_mutex);
    return m_identifiers;
}

std::shared_ptr<const BVQueryBuilder::Identifiers> BVQueryBuilder::queryBuilderIdentifiers() const
{
    return table();
}

void BVQueryBuilder::setQueryBuilderIdentifiers(Identifiers identifiers)
{
    auto table = std::make_shared<const Identifiers>(std::move(identifiers));
    std::lock_guard lock(m_mutex);
    m_identifiers = std::move(table);
}

std::optional<std::vector<std::string>> BVQueryBuilder::queryBuilderIdentifiersForViewType(const Class* viewType) const
{
    std::shared_ptr<const Identifiers> identifiers = table();
    if (!identifiers)
        return std::nullopt;
    // The nearest class with an entry wins alone, and lists are not merged: with entries for
    // UIView and UIButton, a UIButton subclass gets UIButton's names only.
    for (const Class* cls = viewType; cls; cls = cls->superclass()) {
        auto entry = identifiers->find(cls->name());
        if (entry != identifiers->end())
            return entry->second;
    }
    return std::nullopt;
}

Ref<BVQuery> BVQueryBuilder::buildQueryWithIdentifiersForView(UIView* view, BVQuery* startQuery) const
{
    return buildQueryWithIdentifiersForView(view, startQuery, true);
}

Ref<BVQuery> BVQueryBuilder::buildQueryWithIdentifiersForView(UIView* view, BVQuery* startQuery, bool stopAtUniqueIdentifiers) const
{
    if (!view)
        return nullptr;
    // This wrapper selects the first class match, which need not be the given view; singlesOut
    // checks that later.
    Ref<BVQuery> query = startBelow(startQuery)->viewOfType(view->isa());
    if (!query)
        return nullptr;
    std::optional<std::vector<std::string>> names = queryBuilderIdentifiersForViewType(view->isa());
    if (!names)
        return query;
    for (const std::string& name : *names) {
        try {
            // A value no value class wraps still makes a clause: it holds
            // for no candidate, so this level cannot single the view out.
            Ref<NSObject> value = view->valueForKey(name);
            // The returned wrapper can be ignored because the clause narrows query's own found
            // views. If 4 views match the class and the first name leaves 2, the second may leave
            // 1, and the loop stops.
            query->property(name, value.get());
        } catch (...) {
            NSLog("Invalid queryBuilderIdentifier was specified, ignoring it...");
            continue;
        }
        if (stopAtUniqueIdentifiers && query->count() == 1)
            break;
    }
    return query;
}

// Begins with the view itself, so the result may name the view or an ancestor;
// buildUniqueQueryForView tells the two apart.
Ref<BVQuery> BVQueryBuilder::firstUniqueParentQueryForView(UIView* view, BVQuery* startQuery) const
{
    for (UIView* level = view; level; level = level->superview()) {
        Ref<BVQuery> query = buildQueryWithIdentifiersForView(level, startQuery, true);
        // Only a level whose single found view is that very view names it.
        if (singlesOut(query.get(), level))
            return query;
    }
    return nullptr;
}

Ref<BVQuery> BVQueryBuilder::indexQueryForView(UIView* view, BVQuery* startQuery) const
{
    if (!view)
        return nullptr;
    Ref<BVQuery> query = startBelow(startQuery)->viewOfType(view->isa());
    NSUInteger position = query ? query->foundViews()->indexOfObjectIdenticalTo(view) : NSNotFound;
    if (position == NSNotFound) {
        NSLog("ERROR: Failed to find view of type - %@.", NSString::create(view->isa()->name()));
        return nullptr;
    }
    if (query->count() == 1)
        return query;
    // Running the same clauses again keeps the order of the found views, so the position still
    // fits: the third of 5 matches is index 2.
    return query->viewAtIndex(position);
}

Ref<BVQuery> BVQueryBuilder::buildUniqueQueryForView(UIView* view, BVQuery* startQuery) const
{
    Ref<BVQuery> parent = firstUniqueParentQueryForView(view, startQuery);
    if (parent && parent->view().get() == view && singlesOut(parent.get(), view))
        return parent;
    return indexQueryForView(view, parent ? parent.get() : startQuery);
}

Ref<BVQuery> BVQueryBuilder::buildQueryForView(NSObject* view) const
{
    if (!view || view == NSNull::null())
        return nullptr;
    auto* uiView = objc_cast<UIView>(view);
    if (!uiView)
        return nullptr;
    return buildUniqueQueryForView(uiView, nullptr);
}

void BVQueryBuilder::describe(objc::ClassBuilder<BVQueryBuilder>&)
{
}
