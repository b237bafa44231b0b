/*
 * Builds queries that lead back to a given view and checks them by their JSON or by running them.
 * The builder reads the identifiers configured for the view's class chain until the description is
 * unique, and otherwise names the view by its position below a unique ancestor. The fixture
 * configures the shared builder and captures log lines, then clears the one and restores the
 * other, so no test affects the next. The last test takes each view of a mixed screen through the
 * whole path.
 */
#include "BVQueryTestSupport.h"

#include "BVJSONQuery.h"
#include "BVQuery+JSON.h"
#include "BVQueryBuilder.h"
#include "NSLog.h"
#include "NSNull.h"
#include "UIView+BVHierarchy.h"

#include <gtest/gtest.h>

using namespace bv_query_test;
using nlohmann::json;

namespace {

class BVQueryBuilderTest : public BVQueryTestBase {
protected:
    void SetUp() override
    {
        BVQueryTestBase::SetUp();
        // The button's second name cannot be read from it. Standing before clipsToBounds, it shows
        // whether the builder carries on past a failed read.
        builder()->setQueryBuilderIdentifiers({
            { "UIView", { "tag" } },
            { "BVQueryTestLabel", { "tag", "text" } },
            { "BVQueryTestButton", { "tag", "noSuchName", "clipsToBounds" } },
        });
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed. Lines that start with "Loading" are dropped, which lets tests
        // require an empty log.
        m_previousSink = NSLogSetSink([this](const std::string& line) {
            if (line.rfind("Loading", 0) != 0)
                logs.push_back(line);
        });
    }
    void TearDown() override
    {
        NSLogSetSink(m_previousSink);
        // The builder outlives the test, so identifiers left in it would still apply in later
        // ones.
        builder()->setQueryBuilderIdentifiers({});
        BVQueryTestBase::TearDown();
    }
    static BVQueryBuilder* builder() { return BVQueryBuilder::sharedBuilder(); }
    json jsonFor(UIView* view)
    {
        Ref<BVQuery> query = builder()->buildQueryForView(view);
        // A failed build becomes JSON null, which shows up as a mismatch and not as a crash on a
        // null query.
        return query ? JSON::json(query.get()) : json();
    }
    std::vector<std::string> logs;

private:
    NSLogSink m_previousSink;
};

}

TEST_F(BVQueryBuilderTest, IdentifiersFollowTheClassChain)
{
    // The fancy button has no entry in the map and answers the list of BVQueryTestButton, in which
    // "tag" appears once although UIView lists it too. UIControl answers UIView's list, and
    // NSObject has none.
    EXPECT_EQ(builder()->queryBuilderIdentifiersForViewType(BVQueryTestFancyButton::staticClass()),
        (std::vector<std::string> { "tag", "noSuchName", "clipsToBounds" }));
    EXPECT_EQ(builder()->queryBuilderIdentifiersForViewType(UIControl::staticClass()), (std::vector<std::string> { "tag" }));
    EXPECT_FALSE(builder()->queryBuilderIdentifiersForViewType(NSObject::staticClass()));
    EXPECT_FALSE(builder()->buildQueryForView(NSNull::null()));
    EXPECT_FALSE(builder()->buildQueryForView(nullptr));
    EXPECT_TRUE(logs.empty());
}

TEST_F(BVQueryBuilderTest, OneStepWhenTheViewItselfIsUnique)
{
    auto button = addTo<BVQueryTestButton>(window.get(), CGRectMake(0, 0, 50, 50), 4);
    addTo<BVQueryTestButton>(window.get(), CGRectMake(60, 0, 50, 50), 5);
    // The other button has tag 5, so tag 4 settles the matter and noSuchName is not tried, as the
    // empty log confirms.
    EXPECT_EQ(jsonFor(button.get()), json::parse(R"([{"class": "BVQueryTestButton", "properties": {"tag": "4"}, "index": 0}])"))
        << "unique after tag: later names are not read";
    EXPECT_TRUE(logs.empty());

    // The twin shares tag 4, so the builder has to read on: noSuchName is logged and skipped, then
    // clipsToBounds tells the twin from the first button.
    auto twin = addTo<BVQueryTestButton>(window.get(), CGRectMake(120, 0, 50, 50), 4);
    twin->setClipsToBounds(true);
    EXPECT_EQ(jsonFor(twin.get()),
        json::parse(R"([{"class": "BVQueryTestButton", "properties": {"tag": "4", "clipsToBounds": "YES"}, "index": 0}])"));
    EXPECT_EQ(logs, std::vector<std::string> { "Invalid queryBuilderIdentifier was specified, ignoring it..." });
}

TEST_F(BVQueryBuilderTest, AnIdentifierNoValueClassWrapsLeavesNoCandidate)
{
    // "superview" reads fine but holds a view, which no value class wraps.
    builder()->setQueryBuilderIdentifiers({ { "UIView", { "tag" } }, { "BVQueryTestButton", { "superview", "tag" } } });
    auto container = addTo<UIView>(window.get(), CGRectMake(0, 0, 200, 200), 8);
    auto button = addTo<BVQueryTestButton>(container.get(), CGRectMake(0, 0, 50, 50), 4);
    Ref<BVQuery> own = builder()->buildQueryWithIdentifiersForView(button.get(), nullptr);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->count(), 0u) << "the clause was added and holds for no button";
    // With no candidate from its own properties, the button is named by class and position inside
    // the container, whose tag 8 is unique.
    EXPECT_EQ(jsonFor(button.get()),
        json::parse(R"([{"class": "UIView", "properties": {"tag": "8"}, "index": 0}, {"class": "BVQueryTestButton", "index": 0}])"));
    EXPECT_TRUE(logs.empty()) << "only a read that raises is logged";
}

TEST_F(BVQueryBuilderTest, LookAlikesAreNamedByPositionBelowAUniqueAncestor)
{
    auto container = addTo<UIView>(window.get(), CGRectMake(0, 0, 200, 200), 8);
    auto first = addLabel(container.get(), CGRectMake(0, 0, 50, 20), "Same", 1);
    auto second = addLabel(container.get(), CGRectMake(0, 30, 50, 20), "Same", 1);
    // Both labels agree in class, tag and text, so the last step leaves the properties out and
    // uses index 1, the second label in the container.
    EXPECT_EQ(jsonFor(second.get()),
        json::parse(R"([{"class": "UIView", "properties": {"tag": "8"}, "index": 0}, {"class": "BVQueryTestLabel", "index": 1}])"));
    (void)first;
}

TEST_F(BVQueryBuilderTest, ADecoyIsNeverNamed)
{
    // The target's own description is unique, but it is the decoy that
    // matches it; the builder must not answer a query for the decoy.
    auto decoyBox = addTo<UIView>(window.get(), CGRectMake(0, 0, 100, 100), 8);
    auto box = addTo<UIView>(window.get(), CGRectMake(100, 0, 100, 100), 0);
    auto target = addLabel(box.get(), CGRectMake(0, 0, 50, 20), nullptr, 0);
    auto other = addLabel(box.get(), CGRectMake(0, 30, 50, 20), nullptr, 0);
    (void)decoyBox;
    (void)other;
    Ref<BVQuery> query = builder()->buildQueryForView(target.get());
    ASSERT_TRUE(query);
    // Judged by running the query and not by its JSON. Target and other share class, tag and
    // missing text, so only a query that also uses their place can return the target.
    EXPECT_EQ(viewOf(JSON::jsonQuery(query.get())->execute()), target.get());
}

TEST_F(BVQueryBuilderTest, ViewOutsideEveryWindowAnswersNil)
{
    auto loose = make<BVQueryTestFancyButton>(CGRectMake(0, 0, 10, 10));
    EXPECT_FALSE(builder()->buildQueryForView(loose.get()));
    EXPECT_EQ(logs.back(), "ERROR: Failed to find view of type - BVQueryTestFancyButton.");

    // A single view of the class elsewhere must not be taken for it.
    addTo<BVQueryTestFancyButton>(window.get(), CGRectMake(0, 0, 10, 10), 77);
    EXPECT_FALSE(builder()->buildQueryForView(loose.get()));
}

// Every recordable view of a screen: build, write as JSON, run, same view.
TEST_F(BVQueryBuilderTest, RoundTripOverAFixtureScreen)
{
    auto header = addTo<UIView>(window.get(), CGRectMake(0, 0, 320, 60), 1);
    addLabel(header.get(), CGRectMake(10, 10, 100, 20), "Title");
    addTo<BVQueryTestButton>(header.get(), CGRectMake(200, 10, 40, 40), 0);
    auto list = addTo<UIView>(window.get(), CGRectMake(0, 60, 320, 400));
    // The rows are partly alike: the texts alternate between two values, row 1 has the clipping
    // button and row 2 the one with tag 5. The buttons of rows 0 and 3 differ only in their place.
    for (int row = 0; row < 4; ++row) {
        auto cell = addTo<UIView>(list.get(), CGRectMake(0, 50 * row, 320, 50));
        addLabel(cell.get(), CGRectMake(10, 5, 200, 20), row % 2 ? "Odd" : "Even");
        addLabel(cell.get(), CGRectMake(10, 25, 200, 20), nullptr);
        auto button = addTo<BVQueryTestFancyButton>(cell.get(), CGRectMake(260, 5, 40, 40), row == 2 ? 5 : 0);
        button->setClipsToBounds(row == 1);
    }
    auto footer = addTo<UIView>(window.get(), CGRectMake(0, 500, 320, 68), 1);
    addTo<BVQueryTestButton>(footer.get(), CGRectMake(10, 10, 40, 40));

    auto all = BVHierarchy::bvSubviewsOfType(window.get(), UIView::staticClass());
    // The code above adds 22 views: 3 for the header, 1 for the list, 4 in each of 4 rows and 2
    // for the footer. The bound keeps the loop from passing on an almost empty list.
    ASSERT_GT(all->count(), 20u);
    for (const Ref<NSObject>& object : *all) {
        auto* view = static_cast<UIView*>(object.get());
        Ref<BVQuery> query = builder()->buildQueryForView(view);
        ASSERT_TRUE(query) << view->description();
        json written = JSON::json(query.get());
        // Going through dump and parse rebuilds the query from text alone, so anything lost in
        // writing shows up as another view or none.
        auto again = BVJSONQuery::jsonQueryWithJson(json::parse(written.dump()));
        EXPECT_EQ(viewOf(again->execute()), view) << written.dump();
    }
}
