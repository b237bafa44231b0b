/*
 * Tests queries given as JSON: a list of steps, each naming a class, properties and an index,
 * where each step searches inside the view found by the one before. One test runs a table of such
 * lists once over fixed views. Another writes a chain of ordinary queries as JSON and runs the
 * result again. The last checks the retry loop on a second thread against the single attempt made
 * on the main thread.
 */
#include "BVQueryTestSupport.h"

#include "BVApplication.h"
#include "BVJSONQuery.h"
#include "BVQuery+JSON.h"
#include "BVQueryStart.h"
#include "Dispatch.h"
#include "UIApplication+TactoAdditions.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace bv_query_test;
using nlohmann::json;

namespace {

class BVJSONQueryTest : public BVQueryTestBase { };

}

TEST_F(BVJSONQueryTest, OneAttemptOverAFixture)
{
    // The tags tell the views apart: 3 for the table, 1 and 2 for the buttons, 9 for its labels.
    // The fancy button is found as a BVQueryTestButton too, unless exactClass is set. The last
    // label has no text and lies outside the table.
    auto table = addTo<UIView>(window.get(), CGRectMake(0, 0, 200, 300), 3);
    auto b1 = addTo<BVQueryTestButton>(table.get(), CGRectMake(0, 0, 50, 50), 1);
    auto b2 = addTo<BVQueryTestFancyButton>(table.get(), CGRectMake(60, 0, 50, 50), 2);
    std::vector<Ref<BVQueryTestLabel>> labels;
    for (int i = 0; i < 3; ++i)
        labels.push_back(addLabel(table.get(), CGRectMake(0, 60 + 30 * i, 100, 20), "L", 9));
    addLabel(window.get(), CGRectMake(0, 400, 100, 20), nullptr);

    // A window is itself a view: the window searched first is the last one.
    auto* lastWindow = static_cast<UIView*>(TactoAdditions::windowsWithKeyWindow(UIApplication::sharedApplication())->lastObject());
    // Malformed steps find nothing and raise no error: a class that is a number, an index that is
    // negative, null or fractional, properties given as a list. A tag may be the number 2 or the
    // string "2". A null text finds nothing, although a label without text exists. In the last
    // case the table holds three labels, so index 3 is one too many.
    struct Case {
        const char* text;
        UIView* expected;
    } cases[] = {
        { R"([])", nullptr },
        { R"({})", nullptr },
        { R"("x")", nullptr },
        { R"([{}])", lastWindow },
        { R"([{"class": "BVQueryTestButton", "index": 1}])", b2.get() },
        { R"([{"class": "BVQueryTestButton", "index": 2}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "exactClass": true, "index": 1}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "exactClass": true}])", b1.get() },
        { R"([{"class": "BVQueryTestLabel", "properties": {"text": null}}])", nullptr },
        { R"([{"class": "NoSuchClassAnywhere"}])", nullptr },
        { R"([{"class": 5}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "index": -1}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "index": null}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "index": 1.5}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "properties": []}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "properties": {"tag": [2]}}])", nullptr },
        { R"([{"class": "BVQueryTestButton", "properties": {"tag": 2}}])", b2.get() },
        { R"([{"class": "BVQueryTestButton", "properties": {"tag": "2"}}])", b2.get() },
        { R"([7])", nullptr },
        { R"([{"class": "UIView", "properties": {"tag": "3"}, "index": 0}, {"class": "BVQueryTestLabel", "index": 2}])", labels[2].get() },
        { R"([{"class": "UIView", "properties": {"tag": "3"}}, {"class": "BVQueryTestLabel", "properties": {"text": "L"}, "index": 3}])", nullptr },
    };
    for (const Case& c : cases) {
        auto query = BVJSONQuery::jsonQueryWithJson(json::parse(c.text));
        EXPECT_EQ(viewOf(query->execute()), c.expected) << c.text;
        EXPECT_EQ(query->json(), json::parse(c.text)) << "the stored value stays as handed in";
    }
    // Here there is time but no step to run, so the result is still empty.
    EXPECT_FALSE(BVJSONQuery::jsonQueryWithJson(json::array())->executeWithTimeout(1));
    EXPECT_FALSE(BVJSONQuery::jsonQueryWithJson(json::parse(R"([{}])"))->executeWithTimeout(0)) << "no attempt without time";
}

TEST_F(BVJSONQueryTest, WritesTheChainOutermostFirst)
{
    auto table = addTo<UIView>(window.get(), CGRectMake(0, 0, 200, 300), 3);
    for (int i = 0; i < 3; ++i)
        addLabel(table.get(), CGRectMake(0, 30 * i, 100, 20), "L");

    Ref<BVQuery> outer = BVApplication::application()->find()->viewOfType(UIView::staticClass())->tagIsEqualTo(3);
    ASSERT_TRUE(outer);
    Ref<BVQuery> inner = outer->find()->viewOfType(BVQueryTestLabel::staticClass())->viewAtIndex(2);
    ASSERT_TRUE(inner);
    // The tag is written as a string, and an index of 0 appears although the outer query never set
    // one.
    EXPECT_EQ(JSON::json(inner.get()),
        json::parse(R"([{"class": "UIView", "properties": {"tag": "3"}, "index": 0}, {"class": "BVQueryTestLabel", "index": 2}])"));
    // Running the written JSON must lead back to the view the chain found.
    EXPECT_EQ(viewOf(JSON::jsonQuery(inner.get())->execute()), inner->view().get());

    auto exact = make<BVQuery>();
    // With automatic execution off, the calls below only collect clauses and do not search for a
    // view.
    exact->setAutoExecute(false);
    exact->viewOfType(BVQueryTestButton::staticClass(), true);
    exact->property("tag", nullptr);
    exact->property("text", "a"_ns.get());
    exact->property("text", "b"_ns.get());
    EXPECT_EQ(JSON::json(exact.get()), json::parse(R"([{"class": "BVQueryTestButton", "properties": {"tag": null, "text": "b"}, "index": 0}])"))
        << "exactClass is never written; a later clause of the same name wins";
}

// The retry loop on the command thread sees a view the main thread adds
// later; the clock is virtual, so the loop's pauses cost no real time.
TEST_F(BVJSONQueryTest, RetriesUntilTheViewAppears)
{
    auto query = BVJSONQuery::jsonQueryWithJson(json::parse(R"([{"class": "BVQueryTestButton", "properties": {"tag": "42"}}])"));
    Ref<BVQueryTestButton> late;
    double start = clock.now();
    // The button is added by a block on the main queue, so the main thread must keep spinning
    // while the worker searches; joining the worker at once would hold the block back.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(0.2 * 1e9)), dispatch_get_main_queue(),
        [&] { late = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50), 42); });

    std::atomic<bool> done { false };
    UIView* found = nullptr;
    double foundAt = 0;
    std::thread worker([&] {
        Ref<BVQuery> result = query->executeWithTimeout(2.0);
        found = viewOf(result);
        foundAt = clock.now();
        // Set last, so the view and the time are already stored when the main thread sees the
        // flag.
        done = true;
    });
    // Only the query's own waits move the clock, however slowly the machine runs.
    spinHoldingTime([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(late);
    EXPECT_EQ(found, late.get());
    // The button does not exist before 0.2 seconds have passed, so an earlier time would mean a
    // false find.
    EXPECT_GE(foundAt - start, 0.2);

    std::atomic<bool> gaveUp { false };
    auto missing = BVJSONQuery::jsonQueryWithJson(json::parse(R"([{"class": "BVQueryTestButton", "properties": {"tag": "43"}}])"));
    double before = clock.now();
    std::thread loser([&] {
        EXPECT_FALSE(missing->executeWithTimeout(1.0));
        gaveUp = true;
    });
    spinUntil([&] { return gaveUp.load(); });
    loser.join();
    EXPECT_GE(clock.now() - before, 1.0) << "a missing view is looked for until the time-out";

    EXPECT_EQ(viewOf(query->executeWithTimeout(5)), late.get()) << "on the main thread: one attempt";
    // If the time-out were honoured here, the test would hardly ever end, so returning at all
    // shows that there is no waiting.
    EXPECT_FALSE(missing->executeWithTimeout(1e12)) << "on the main thread a missing view answers at once";
}
