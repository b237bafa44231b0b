/*
 * Runs one step of a view query: it gathers the views that fulfil the step's clauses and hands on
 * the one at its index in a wrapper. With autoExecute set, adding a clause runs the step at once.
 * A run with no found views executes the parent and searches below its selected view; a run that
 * has some only thins them out, until reset gives the step a new list. Wrappers share their step's
 * arrays, so a clause added through either one narrows the same list. The wrapper classes come
 * from a replaceable source kept under a mutex.
 */
#include "BVQuery.h"

#include "BVClassClause.h"
#include "BVPropertyClause.h"
#include "BVQueryStart.h"
#include "Clock.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSNull.h"
#include "NSValue.h"
#include "StringFormat.h"
#include "UIApplication+TactoAdditions.h"
#include "UIApplication.h"
#include "UIView+BVExtend.h"
#include "UIWindow.h"

#include <mutex>
#include <vector>

OBJC_IMPLEMENT_CLASS(BVQuery)

namespace {

Class* plainWrapperType(Class*)
{
    return BVQuery::staticClass();
}

// The class is only checked here; the step gets no class clause from it.
Ref<BVQuery> plainStep(Class* viewClass, BVQuery* parent)
{
    if (!viewClass || !viewClass->isSubclassOfClass(UIView::staticClass()))
        return nullptr;
    return BVQuery::queryWithParentQuery(parent);
}

// Guards s_source. Users copy the struct out under the lock and call its functions afterwards, so
// those may use BVQuery's source again without a deadlock.
std::mutex s_sourceMutex;
BVQueryWrapperSource s_source { &plainWrapperType, &plainStep, nullptr };

// The clause interfaces of a list; null where an object is no clause, which
// then holds for no view.
std::vector<BVClause*> clauseInterfaces(NSArray* clauses)
{
    std::vector<BVClause*> list;
    if (!clauses)
        return list;
    list.reserve(clauses->count());
    for (const Ref<NSObject>& clause : *clauses)
        list.push_back(conformsTo<BVClause>(clause.get()));
    return list;
}

// Stops at the first clause that fails, so a class clause added first keeps later property getters
// from being read on views of other classes.
bool fulfils(UIView* view, const std::vector<BVClause*>& clauses)
{
    for (BVClause* clause : clauses) {
        if (!clause || !clause->doesViewFulfillClause(view))
            return false;
    }
    return true;
}

// The starting view is a candidate too. A view that fails the clauses still has its subviews
// searched, while a non-recordable one ends its whole branch.
void collect(UIView* view, const std::vector<BVClause*>& clauses, std::vector<Ref<NSObject>>& found)
{
    if (!BVExtend::isRecordable(view))
        return;
    if (fulfils(view, clauses))
        found.emplace_back(view);
    // By index: a getter read by a clause must not leave us on a stale iterator.
    for (size_t i = 0; i < view->subviewList().size(); ++i) {
        // The Ref keeps the subview alive even if a getter read by a clause removes it from its
        // parent.
        Ref<UIView> subview = view->subviewList()[i];
        collect(subview.get(), clauses, found);
    }
}

}

BVQuery::BVQuery()
    : m_foundViews(NSMutableArray::array())
    , m_clauses(NSMutableArray::array())
{
}

// A null query leaves the constructor's fresh arrays in place. Otherwise both queries use the same
// arrays from here on, while the copied view, index and autoExecute can drift apart.
BVQuery* BVQuery::initWithQuery(BVQuery* query)
{
    if (!query)
        return this;
    m_foundViews = query->m_foundViews;
    m_clauses = query->m_clauses;
    m_view = query->m_view;
    m_searchView = query->m_searchView;
    m_parentQuery = query->m_parentQuery;
    m_autoExecute = query->m_autoExecute;
    m_index = query->m_index;
    return this;
}

BVQuery* BVQuery::initWithParentQuery(BVQuery* parentQuery)
{
    m_parentQuery = Ref<BVQuery>(parentQuery);
    return this;
}

Ref<BVQuery> BVQuery::queryWithParentQuery(BVQuery* parentQuery)
{
    auto query = make<BVQuery>();
    query->initWithParentQuery(parentQuery);
    return query;
}

Ref<BVQueryStart> BVQuery::find()
{
    return BVQueryStart::startWithParentQuery(this);
}

std::string BVQuery::description() const
{
    std::string text = objc::format("<%s %p [", isa()->name(), static_cast<const void*>(this));
    bool first = true;
    for (const Ref<NSObject>& clause : *m_clauses) {
        if (!first)
            text += ", ";
        first = false;
        text += objc::format("%@", clause);
    }
    return text + "]>";
}

void BVQuery::addClause(NSObject* clause)
{
    if (clause)
        m_clauses->addObject(Ref<NSObject>(clause));
}

// The clause joins the list before the run, so execute tests it together with the earlier ones.
Ref<BVQuery> BVQuery::addClauseAndRun(Ref<NSObject> clause)
{
    addClause(clause.get());
    if (!m_autoExecute)
        return Ref<BVQuery>(this);
    return execute();
}

Ref<BVQuery> BVQuery::viewOfType(Class* type, bool exactClass)
{
    return addClauseAndRun(BVClassClause::clauseWithClass(type, exactClass));
}

Ref<BVQuery> BVQuery::property(std::string_view name, NSObject* value)
{
    return addClauseAndRun(BVPropertyClause::clauseWithProperty(name, value));
}

Ref<BVQuery> BVQuery::tagIsEqualTo(NSInteger tag)
{
    return property("tag", NSNumber::numberWithInteger(tag).get());
}

bool BVQuery::doesViewFulfilClauses(UIView* view, NSArray* clauses)
{
    bool result = true;
    // The result is written through a captured reference, so this relies on the block having
    // finished when dispatch_main_thread returns.
    dispatch_main_thread([&] { result = fulfils(view, clauseInterfaces(clauses)); });
    return result;
}

Ref<NSMutableArray> BVQuery::findViewsForClauses(NSArray* clauses, NSObject* view)
{
    std::vector<Ref<NSObject>> found;
    std::vector<BVClause*> list = clauseInterfaces(clauses);
    UIView* searchView = view && view != NSNull::null() ? objc_cast<UIView>(view) : nullptr;
    dispatch_main_thread([&] {
        if (searchView) {
            collect(searchView, list, found);
            return;
        }
        Ref<NSArray> windows = TactoAdditions::windowsWithKeyWindow(UIApplication::sharedApplication());
        const auto& objects = windows->objects();
        // Walking from the end puts the front-most window's views first, so index 0 falls in the
        // front-most window that has a match.
        for (auto window = objects.rbegin(); window != objects.rend(); ++window) {
            if (auto* windowView = objc_cast<UIView>(window->get()))
                collect(windowView, list, found);
        }
    });
    return make<NSMutableArray>(std::move(found));
}

// Resets the ancestors too, so the next execute searches anew from the outermost step. Clauses,
// index and parent links survive, which makes that run repeat the same query.
BVQuery* BVQuery::reset()
{
    if (m_parentQuery)
        m_parentQuery->reset();
    m_searchView = nullptr;
    m_view = nullptr;
    // Wrappers made earlier keep the array they shared.
    dispatch_main_thread([this] { m_foundViews = NSMutableArray::array(); });
    return this;
}

// Filters when there are found views and searches when there are none. For example, a class clause
// finds 5 views; a property clause then retests those 5 and drops 3, and index 0 selects the first
// of the remaining 2. If a filter drops the last view, the next run searches again.
Ref<BVQuery> BVQuery::execute()
{
    if (m_foundViews->count() > 0) {
        std::vector<BVClause*> list = clauseInterfaces(m_clauses.get());
        // A copy: the views stay alive while they are tested.
        std::vector<Ref<NSObject>> candidates = m_foundViews->objects();
        for (const Ref<NSObject>& candidate : candidates) {
            bool keep = false;
            // The cast relies on the list holding UIView objects, which is what collect puts in
            // it.
            dispatch_main_thread([&] { keep = fulfils(static_cast<UIView*>(candidate.get()), list); });
            if (!keep)
                m_foundViews->removeObject(candidate.get());
        }
    } else {
        if (m_parentQuery) {
            Ref<BVQuery> parentResult = m_parentQuery->execute();
            // The parent's result wrapper takes the parent's place; it shares the parent's arrays
            // and carries the selected view that becomes the root of this search.
            m_parentQuery = parentResult;
            m_searchView = parentResult ? WeakPtr<UIView>(parentResult->view()) : WeakPtr<UIView>();
        }
        Ref<UIView> searchView = this->searchView();
        Ref<NSMutableArray> found = findViewsForClauses(m_clauses.get(), searchView.get());
        // Views are added to the existing array instead of replacing it, because wrappers may
        // share that array.
        for (const Ref<NSObject>& view : *found)
            m_foundViews->addObject(view);
    }

    NSUInteger count = m_foundViews->count();
    if (count == 0) {
        m_view = nullptr;
        return nullptr;
    }
    // An index past the end answers null but keeps the found views: with 2 views, index 3 selects
    // nothing, and a later run with index 1 still can.
    if (m_index < 0 || static_cast<NSUInteger>(m_index) >= count)
        return nullptr;
    auto* selected = static_cast<UIView*>(m_foundViews->objectAtIndex(static_cast<NSUInteger>(m_index)));
    // Must be set before wrapping, since initWithQuery copies the selected view into the wrapper.
    m_view = selected;
    return wrapperForViewClass(selected->isa(), this);
}

double BVQuery::cappedTimeout(double seconds)
{
    // Negated so that NaN, which fails the comparison, also gives 0. So -1 gives 0, 5 stays 5 and
    // 7200 becomes 3600.
    if (!(seconds > 0))
        return 0;
    return seconds > kMaximumTimeout ? kMaximumTimeout : seconds;
}

Ref<BVQuery> BVQuery::executeWithTimeout(double seconds)
{
    double timeout = cappedTimeout(seconds);
    // Taken before reset, so time spent there, including any wait for the main thread, counts
    // against the time-out. A zero time-out still resets the chain but skips the run.
    double deadline = Clock::current().now() + timeout;
    reset();
    if (!(timeout > 0) || !(Clock::current().now() < deadline))
        return nullptr;
    return execute();
}

Ref<BVQuery> BVQuery::viewAtIndex(NSUInteger index)
{
    // With autoExecute the index goes to the wrapper that execute returns, and this step keeps its
    // own.
    Ref<BVQuery> target = m_autoExecute ? execute() : Ref<BVQuery>(this);
    if (!target)
        return nullptr;
    // Positions beyond the signed range select nothing.
    if (index > static_cast<NSUInteger>(INT64_MAX))
        return nullptr;
    // Stored before the range check, so a step that has not run yet keeps the index for its later
    // run even though null is returned here.
    target->m_index = static_cast<int64_t>(index);
    if (target->m_foundViews->count() <= index)
        return nullptr;
    target->m_view = static_cast<UIView*>(target->m_foundViews->objectAtIndex(index));
    return target;
}

// Class and property clauses are copied, so changing them in the copy leaves the originals alone;
// other clauses are shared. The autoExecute setting is not carried over.
Ref<BVQuery> BVQuery::copy() const
{
    Ref<BVQuery> copy = objc_cast<BVQuery>(isa()->createInstance());
    if (!copy)
        copy = make<BVQuery>();
    for (const Ref<NSObject>& clause : *m_clauses) {
        if (auto* classClause = objc_cast<BVClassClause>(clause.get()))
            copy->m_clauses->addObject(classClause->copy());
        else if (auto* propertyClause = objc_cast<BVPropertyClause>(clause.get()))
            copy->m_clauses->addObject(propertyClause->copy());
        else
            copy->m_clauses->addObject(clause);
    }
    copy->m_parentQuery = m_parentQuery;
    copy->m_index = m_index;
    return copy;
}

Ref<NSObject> BVQuery::copyWithZone(NSZone*) const
{
    return copy();
}

void BVQuery::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeInt64(1, "version");
    coder->encodeObject(m_clauses.get(), "clauses");
    // The parent encodes its own parent in turn, so archiving one step archives the whole chain
    // above it.
    coder->encodeObject(m_parentQuery.get(), "parentQuery");
    coder->encodeInt64(m_index, "index");
}

bool BVQuery::initWithCoder(NSCoder* coder)
{
    auto clauses = coder->decodeObjectOfClasses({ NSArray::staticClass(), BVClassClause::staticClass(), BVPropertyClause::staticClass() }, "clauses");
    if (auto* list = objc_cast<NSArray>(clauses.get())) {
        for (const Ref<NSObject>& clause : *list) {
            // An array nested in the list passes the class list above but is no clause, so this
            // check drops it.
            if (conformsTo<BVClause>(clause.get()))
                m_clauses->addObject(clause);
        }
    }
    m_parentQuery = coder->decodeObjectOfClass<BVQuery>("parentQuery");
    // The archived index is taken as it is; execute answers null for a negative one.
    m_index = coder->decodeInt64ForKey("index");
    return !coder->hasFailed();
}

void BVQuery::setWrapperSource(const BVQueryWrapperSource& source)
{
    std::lock_guard lock(s_sourceMutex);
    s_source = source;
}

BVQueryWrapperSource BVQuery::wrapperSource()
{
    std::lock_guard lock(s_sourceMutex);
    return s_source;
}

// Falls back to a plain BVQuery when the source has no function, names no class or names one that
// is no BVQuery, so a found view still gets a wrapper.
Ref<BVQuery> BVQuery::wrapperForViewClass(Class* viewClass, BVQuery* query)
{
    BVQueryWrapperSource source = wrapperSource();
    Class* wrapperClass = source.viewWrapperTypeForType ? source.viewWrapperTypeForType(viewClass) : nullptr;
    Ref<BVQuery> wrapper = wrapperClass ? objc_cast<BVQuery>(wrapperClass->createInstance()) : nullptr;
    if (!wrapper)
        wrapper = make<BVQuery>();
    wrapper->initWithQuery(query);
    return wrapper;
}

// Unlike wrapperForViewClass there is no plain fallback; callers must handle null.
Ref<BVQuery> BVQuery::newStepForViewType(Class* viewClass, BVQuery* parent)
{
    BVQueryWrapperSource source = wrapperSource();
    if (!source.viewWithUIViewType || !viewClass)
        return nullptr;
    return source.viewWithUIViewType(viewClass, parent);
}

void BVQuery::loadExtensions()
{
    BVQueryWrapperSource source = wrapperSource();
    if (source.loadExtensions)
        source.loadExtensions();
}

void BVQuery::describe(objc::ClassBuilder<BVQuery>& builder)
{
    builder.adopts<NSCoding>();
    builder.adopts<NSCopying>();
}
