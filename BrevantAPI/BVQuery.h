#pragma once

#include "BVClause.h"
#include "NSArray.h"
#include "NSCoder.h"
#include "NSCopying.h"
#include "UIView.h"

#include <cstdint>
#include <string>
#include <string_view>

class BVQuery;
class BVQueryStart;

// Where a step gets its wrappers. The view factory installs itself here when
// it loads; until then every view class gets a plain BVQuery wrapper, so the
// query model works on its own.
struct BVQueryWrapperSource {
    // The wrapper class for a found view of `viewClass` (a BVQuery subclass).
    Class* (*viewWrapperTypeForType)(Class* viewClass) { nullptr };
    // A new, unexecuted wrapper for a step of `viewClass` below `parent`;
    // null when no wrapper class accepts that class.
    Ref<BVQuery> (*viewWithUIViewType)(Class* viewClass, BVQuery* parent) { nullptr };
    // Run whenever an application root is made (loads the API extensions
    // the first time).
    void (*loadExtensions)() { nullptr };
};

// One step of a query: clauses that a view must fulfil, the found views of
// the last run and the selected one. A wrapper made by a run shares the
// step's clause and found-view arrays. Used by one thread at a time; UIKit is
// read only inside main-thread blocks.
class BVQuery : public NSObject, public NSCoding, public NSCopying {
    OBJC_CLASS(BVQuery, NSObject)
public:
    BVQuery();

    // The sharing initialiser: takes `query`'s very arrays and copies its
    // view, search view, parent, autoExecute and index.
    BVQuery* initWithQuery(BVQuery* query);
    BVQuery* initWithParentQuery(BVQuery* parentQuery);
    static Ref<BVQuery> queryWithParentQuery(BVQuery* parentQuery);

    virtual std::string friendlyDescription() const { return {}; }
    virtual Ref<BVQueryStart> find();
    std::string description() const override;
    virtual BVQuery* where() { return this; }
    virtual BVQuery* and_() { return this; }

    void addClause(NSObject* clause);
    // Each appends its clause; with autoExecute they answer execute's result
    // (a wrapper or null), otherwise the receiver.
    Ref<BVQuery> viewOfType(Class* type, bool exactClass = false);
    Ref<BVQuery> property(std::string_view name, NSObject* value);
    virtual Ref<BVQuery> tagIsEqualTo(NSInteger tag);

    Ref<UIView> view() const { return m_view.lock(); }
    void setView(UIView* view) { m_view = WeakPtr<UIView>(view); }
    Ref<UIView> searchView() const { return m_searchView.lock(); }
    void setSearchView(UIView* view) { m_searchView = WeakPtr<UIView>(view); }
    NSMutableArray* foundViews() const { return m_foundViews.get(); }
    NSMutableArray* clauses() const { return m_clauses.get(); }
    int64_t index() const { return m_index; }
    void setIndex(int64_t index) { m_index = index; }
    BVQuery* parentQuery() const { return m_parentQuery.get(); }
    void setParentQuery(BVQuery* parentQuery) { m_parentQuery = Ref<BVQuery>(parentQuery); }
    bool autoExecute() const { return m_autoExecute; }
    void setAutoExecute(bool autoExecute) { m_autoExecute = autoExecute; }

    // All clauses, in order, on the main thread; an empty list always holds.
    static bool doesViewFulfilClauses(UIView* view, NSArray* clauses);
    // Pre-order below `view` (NSNull counts as none), or over every window
    // front-most first; non-recordable subtrees are skipped.
    static Ref<NSMutableArray> findViewsForClauses(NSArray* clauses, NSObject* view);

    BVQuery* reset();
    Ref<BVQuery> execute();
    // reset, then one run when the time-out is above zero. A time-out too
    // large for a deadline is capped at one hour.
    Ref<BVQuery> executeWithTimeout(double seconds);
    Ref<BVQuery> viewAtIndex(NSUInteger index);
    Ref<BVQuery> first() { return viewAtIndex(0); }
    NSUInteger count() const { return m_foundViews->count(); }

    // New instance of the receiver's class with copies of the clauses, the
    // same parent and index; no run state.
    Ref<BVQuery> copy() const;
    Ref<NSObject> copyWithZone(NSZone*) const override;
    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    // Views are wrapped through this source; see BVQueryWrapperSource.
    static void setWrapperSource(const BVQueryWrapperSource& source);
    static BVQueryWrapperSource wrapperSource();
    // A wrapper of the class chosen for `viewClass`, made with initWithQuery.
    static Ref<BVQuery> wrapperForViewClass(Class* viewClass, BVQuery* query);
    // A new step of `viewClass` below `parent` from the wrapper source.
    static Ref<BVQuery> newStepForViewType(Class* viewClass, BVQuery* parent);
    static void loadExtensions();

    // The longest time-out a deadline is computed from.
    static constexpr double kMaximumTimeout = 3600.0;
    static double cappedTimeout(double seconds);

    static void describe(objc::ClassBuilder<BVQuery>& builder);

private:
    Ref<BVQuery> addClauseAndRun(Ref<NSObject> clause);

    WeakPtr<UIView> m_view;
    WeakPtr<UIView> m_searchView;
    Ref<NSMutableArray> m_foundViews;
    Ref<NSMutableArray> m_clauses;
    int64_t m_index { 0 };
    Ref<BVQuery> m_parentQuery;
    bool m_autoExecute { true };
};
