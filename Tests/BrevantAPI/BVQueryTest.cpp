/*
 * Runs the query model against small view trees in the fixture's window: a step collects the views
 * that fulfil its clauses and hands back a wrapper for one of them. From there the tests rerun,
 * narrow, reset, chain, copy and archive steps. Most start at the application's find(); some build
 * clauses or steps by hand to look at one part alone. A step and its wrapper share their arrays of
 * clauses and found views, so narrowing through one shows in the other and the order of calls
 * within a test matters.
 */
#include "BVQueryTestSupport.h"

#include "BVApplication.h"
#include "BVClassClause.h"
#include "BVProperty.h"
#include "BVPropertyClause.h"
#include "BVQueryFilter.h"
#include "BVQueryStart.h"
#include "BVUtility+Private.h"
#include "NSException.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "NSValue.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

using namespace bv_query_test;

namespace {

class BVQueryTest : public BVQueryTestBase {
protected:
    // The search starts at the application, so it covers its windows and not just the fixture's.
    // The result is null when nothing matches, hence the asserts before a result is used.
    Ref<BVQuery> find(Class* cls, bool exact = false) { return BVApplication::application()->find()->viewOfType(cls, exact); }
};

}

TEST_F(BVQueryTest, SearchIsPreOrderAndIndexSelects)
{
    // The container is a button too, so one clause matches a parent and both its children, which
    // makes the visiting order visible: container 0, first 1, second 2.
    auto container = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 200, 200), 7);
    auto first = addTo<BVQueryTestButton>(container.get(), CGRectMake(0, 0, 50, 50));
    auto second = addTo<BVQueryTestButton>(container.get(), CGRectMake(60, 0, 50, 50));

    Ref<BVQuery> step = find(BVQueryTestButton::staticClass());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count(), 3u);
    EXPECT_EQ(viewOf(step), container.get()) << "a matching container comes before its subviews";
    EXPECT_EQ(viewOf(step->viewAtIndex(1)), first.get());
    EXPECT_EQ(viewOf(step->viewAtIndex(2)), second.get());
    EXPECT_FALSE(step->viewAtIndex(3)) << "a position equal to the count selects nothing";
    EXPECT_EQ(step->index(), 0) << "the receiver keeps its own index";

    // The second button has no subviews, so the result can only be the button itself: the view a
    // step starts from is a candidate as well as its descendants.
    Ref<BVQuery> below = step->viewAtIndex(2)->find()->viewOfType(UIView::staticClass());
    EXPECT_EQ(viewOf(below), second.get()) << "a step started from a wrapper searches below its view";
    Ref<BVQuery> none = step->viewAtIndex(1)->find()->viewOfType(BVQueryTestLabel::staticClass());
    EXPECT_FALSE(none);
}

TEST_F(BVQueryTest, FrontMostWindowIsSearchedFirst)
{
    // The back button is added first, so an order by creation would list it first. The count of 2
    // below shows that the search goes on to the other window after a match.
    auto back = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50));
    auto front = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    front->setHidden(false);
    auto inFront = addTo<BVQueryTestButton>(front.get(), CGRectMake(0, 0, 50, 50));

    Ref<BVQuery> step = find(BVQueryTestButton::staticClass());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count(), 2u);
    EXPECT_EQ(viewOf(step), inFront.get());
    EXPECT_EQ(viewOf(step->viewAtIndex(1)), back.get());
    front->setHidden(true);
}

TEST_F(BVQueryTest, ClassClauses)
{
    auto plain = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50));
    auto fancy = addTo<BVQueryTestFancyButton>(window.get(), CGRectMake(60, 0, 50, 50));

    // Views are compared in order. The fancy button is a subclass of the plain one: a kind-of
    // clause finds both, an exact clause for the plain class drops the fancy one.
    struct Case {
        Class* cls;
        bool exact;
        std::vector<UIView*> found;
    } cases[] = {
        { BVQueryTestButton::staticClass(), false, { plain.get(), fancy.get() } },
        { BVQueryTestButton::staticClass(), true, { plain.get() } },
        { BVQueryTestFancyButton::staticClass(), true, { fancy.get() } },
        { BVQueryTestLabel::staticClass(), false, {} },
    };
    for (const Case& c : cases) {
        auto clauses = NSMutableArray::array();
        clauses->addObject(BVClassClause::clauseWithClass(c.cls, c.exact));
        std::vector<UIView*> found;
        // Called directly with the window as root, so neither the application's window list nor
        // wrapping plays a part in the result.
        Ref<NSMutableArray> views = BVQuery::findViewsForClauses(clauses.get(), window.get());
        for (const Ref<NSObject>& view : *views)
            found.push_back(static_cast<UIView*>(view.get()));
        EXPECT_EQ(found, c.found) << c.cls->name() << (c.exact ? " exact" : " kind of");
    }
    // A clause without a class is fulfilled by no view; were it to match all, a missing class
    // would silently widen a search.
    EXPECT_FALSE(BVClassClause::clauseWithClass(nullptr, false)->doesViewFulfillClause(plain.get()));
    EXPECT_FALSE(find(NSObject::staticClass())) << "no wrapper for a class that is not a view";
    EXPECT_EQ(BVClassClause::clauseWithClass(UIView::staticClass(), false)->key(), "class");
    EXPECT_EQ(BVClassClause::clauseWithClass(UIView::staticClass(), false)->value(), "UIView");
}

TEST_F(BVQueryTest, PropertyClausesCompareTextForms)
{
    auto five = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50), 5);
    auto label = addLabel(window.get(), CGRectMake(0, 60, 50, 20), "Hello", 3);
    auto clipping = addLabel(window.get(), CGRectMake(0, 90, 50, 20), nullptr);
    clipping->setClipsToBounds(true);

    // Both sides are turned into text before they are compared. The string 5 and the number 5 both
    // match tag 5, but 05 does not, although it is the same number. A true flag reads YES, so 1
    // does not match it. A null value matches nothing, not even the clipping label, whose text is
    // null.
    struct Case {
        const char* property;
        Ref<NSObject> value;
        UIView* expected;
    } cases[] = {
        { "tag", "5"_ns, five.get() },
        { "tag", NSNumber::numberWithInteger(5), five.get() },
        { "tag", "05"_ns, nullptr },
        { "text", "Hello"_ns, label.get() },
        { "text", "hello"_ns, nullptr },
        { "text", nullptr, nullptr },
        { "clipsToBounds", "YES"_ns, clipping.get() },
        { "clipsToBounds", NSNumber::numberWithBool(true), clipping.get() },
        { "clipsToBounds", "1"_ns, nullptr },
        { "noSuchProperty", "1"_ns, nullptr },
        { "removeFromSuperview", "x"_ns, nullptr },
    };
    for (const Case& c : cases) {
        // Each row needs a new search, because property() narrows the found views of the step it
        // is called on.
        Ref<BVQuery> found = find(UIView::staticClass());
        ASSERT_TRUE(found);
        Ref<BVQuery> result;
        // Views that lack the property must simply drop out: the search covers UIView, and only
        // labels declare text.
        EXPECT_NO_THROW(result = found->property(c.property, c.value.get())) << c.property;
        EXPECT_EQ(viewOf(result), c.expected) << c.property << " = " << (c.value ? c.value->description() : "nil");
    }
    // The last row passed the name of a real method without arguments. Had it been sent to the
    // views as a getter, they would have left the window by now.
    EXPECT_EQ(label->superview(), window.get()) << "a method name from outside is never called";
    EXPECT_EQ(viewOf(find(UIView::staticClass())->tagIsEqualTo(3)), label.get());
    Ref<BVQuery> filtered = find(UIView::staticClass());
    auto filter = BVQueryFilter::queryFilterForQuery(filtered.get(), "tag");
    EXPECT_EQ(viewOf(filter->isEqualTo("5"_ns.get())), five.get());
    // Inequality raises an exception on this filter, so a caller cannot mistake it for a search
    // without matches.
    EXPECT_THROW(filter->isNotEqualTo("5"_ns.get()), NSException);
}

TEST_F(BVQueryTest, RerunNarrowsUntilReset)
{
    auto a = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50), 1);
    auto b = addTo<BVQueryTestButton>(window.get(), CGRectMake(60, 0, 50, 50), 2);

    Ref<BVQuery> step = find(BVQueryTestButton::staticClass());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->count(), 2u);
    // The local reference and the step's found views keep the removed button alive. The late
    // button gets tag 2, like b, so a search of the window can be told from a rerun over old
    // results.
    a->removeFromSuperview();
    auto late = addTo<BVQueryTestButton>(window.get(), CGRectMake(120, 0, 50, 50), 2);

    // A second run filters the views already found, here a and b, and does not walk the window
    // again.
    Ref<BVQuery> again = step->execute();
    EXPECT_EQ(again->count(), 2u) << "departed views stay, new ones are not searched";
    EXPECT_EQ(viewOf(again), a.get());
    EXPECT_EQ(again->foundViews(), step->foundViews()) << "a wrapper shares the step's arrays";

    Ref<BVQuery> narrowed = again->property("tag", "2"_ns.get());
    EXPECT_EQ(viewOf(narrowed), b.get());
    EXPECT_EQ(step->count(), 1u) << "narrowing the wrapper narrows the step";
    EXPECT_EQ(step->clauses()->count(), 2u) << "a clause added through the wrapper is the step's";

    // The step now has two clauses, button class and tag 2. Started afresh from the window they
    // match b and late, while a is gone.
    Ref<BVQuery> fresh = step->executeWithTimeout(10);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->count(), 2u) << "after reset the step searches afresh";
    EXPECT_EQ(viewOf(fresh->viewAtIndex(1)), late.get());

    EXPECT_FALSE(step->executeWithTimeout(0));
    EXPECT_EQ(step->count(), 0u) << "a zero time-out resets and makes no attempt";
    EXPECT_FALSE(step->executeWithTimeout(-1));
    // The match is there on the first attempt, so the call returns at once despite the huge limit.
    EXPECT_TRUE(step->executeWithTimeout(1e300)) << "a huge time-out is capped, not overflowed";
    EXPECT_EQ(BVQuery::cappedTimeout(1e300), BVQuery::kMaximumTimeout);
}

TEST_F(BVQueryTest, ParentStepRunsFirstAndNarrowsBelowIt)
{
    // Both sides hold a label, and the left one comes first in the window. A child step that
    // ignored its parent would therefore answer with the left label.
    auto left = addTo<UIView>(window.get(), CGRectMake(0, 0, 100, 100), 10);
    auto right = addTo<UIView>(window.get(), CGRectMake(100, 0, 100, 100), 20);
    auto inLeft = addLabel(left.get(), CGRectMake(0, 0, 50, 20), "L");
    auto inRight = addLabel(right.get(), CGRectMake(0, 0, 50, 20), "R");

    auto parent = BVApplication::application()->find()->viewOfType(UIView::staticClass())->tagIsEqualTo(20);
    ASSERT_EQ(viewOf(parent), right.get());
    // The child has a class clause only. Running it runs the parent, which yields the view tagged
    // 20, and that view becomes the child's search view.
    auto child = BVQuery::queryWithParentQuery(parent.get());
    child->addClause(BVClassClause::clauseWithClass(BVQueryTestLabel::staticClass(), false).get());
    Ref<BVQuery> result = child->execute();
    EXPECT_EQ(viewOf(result), inRight.get());
    EXPECT_EQ(result->searchView().get(), right.get());
    EXPECT_EQ(result->count(), 1u);
    (void)inLeft;
}

TEST_F(BVQueryTest, DescriptionCopyAndArchive)
{
    auto step = make<BVQuery>();
    // With automatic execution off, clauses can be gathered without a search, so no matching view
    // has to exist.
    step->setAutoExecute(false);
    step->viewOfType(BVQueryTestButton::staticClass());
    step->property("tag", "4"_ns.get());
    step->setIndex(2);
    std::string description = step->description();
    // The address differs from run to run, so only the start of the text and its clause list are
    // checked. Searching backwards from position 0 is a starts-with test.
    EXPECT_EQ(description.rfind("<BVQuery 0x", 0), 0u) << description;
    EXPECT_NE(description.find("BVQueryTestButton, tag == 4]>"), std::string::npos) << description;

    auto child = BVQuery::queryWithParentQuery(step.get());
    auto copy = child->copy();
    // A copy points at the same parent object, while clauses are duplicated one by one, as the
    // differing pointers below show.
    EXPECT_EQ(copy->parentQuery(), step.get());
    EXPECT_EQ(copy->clauses()->count(), 0u);
    auto stepCopy = step->copy();
    ASSERT_EQ(stepCopy->clauses()->count(), 2u);
    EXPECT_NE(stepCopy->clauses()->objectAtIndex(0), step->clauses()->objectAtIndex(0));
    EXPECT_EQ(stepCopy->index(), 2);
    // The index travels with a copy, but the automatic execution switched off above does not: the
    // copy starts with it on.
    EXPECT_TRUE(stepCopy->autoExecute());

    Ref<NSError> error;
    auto data = NSKeyedArchiver::archivedDataWithRootObject(child.get(), &error);
    ASSERT_TRUE(data) << (error ? error->description() : "");
    // Secure decoding needs each class in the archive to be named: the steps, the array of clauses
    // and both clause classes. Only the child was archived, so the parent must have been written
    // along with it.
    auto read = objc_cast<BVQuery>(NSKeyedUnarchiver::unarchivedObjectOfClasses({ BVQuery::staticClass(), NSArray::staticClass(), BVClassClause::staticClass(), BVPropertyClause::staticClass() }, data.get(), &error));
    ASSERT_TRUE(read) << (error ? error->description() : "");
    ASSERT_TRUE(read->parentQuery());
    EXPECT_EQ(read->parentQuery()->index(), 2);
    ASSERT_EQ(read->parentQuery()->clauses()->count(), 2u);
    auto* clause = conformsTo<BVClause>(read->parentQuery()->clauses()->objectAtIndex(1));
    ASSERT_TRUE(clause);
    EXPECT_EQ(clause->key(), "tag");
    EXPECT_EQ(clause->value(), "4");
}

TEST_F(BVQueryTest, OwnDeclaredPropertiesOnly)
{
    Ref<NSArray> properties = Private::propertiesForType(BVQueryTestLabel::staticClass());
    ASSERT_EQ(properties->count(), 1u) << "the superclasses' properties are not listed";
    auto* text = objc_cast<BVProperty>(properties->objectAtIndex(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->name(), "text");
    // An Objective-C type encoding, in which an object property carries its class name in quotes.
    EXPECT_EQ(text->type(), "@\"NSString\"");
    // A null class gives an empty array, not null, so callers can iterate without a check.
    EXPECT_EQ(Private::propertiesForType(nullptr)->count(), 0u);
}
