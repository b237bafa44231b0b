/*
 * Runs the ios.getValue, ios.elementExists and ios.elementVisible commands against real views in a
 * test window and compares whole JSON replies. The fixture installs the query value types, a
 * wrapper source for found views and the shipped commands; a test then adds views, sends commands
 * with run() and matches the replies against success() or failure(). The wrapper source outlives a
 * single test, so it is saved in SetUp and put back in TearDown. One test leaves the dispatcher
 * out and decodes and encodes a get-value descriptor directly.
 */
#include "BVQueryTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAutomation.h"
#include "BVElementExistsDescriptor.h"
#include "BVElementVisibleDescriptor.h"
#include "BVGetValueDescriptor.h"
#include "BVJSONCoder.h"
#include "BVView.h"
#include "Dispatch.h"
#include "ClassBuilder.h"
#include "UIColor.h"

#include <gtest/gtest.h>


using nlohmann::json;
using bv_query_test::BVQueryTestLabel;

// The views the commands look for, found by their own class.
class QueryCommandTarget : public UIView {
    OBJC_CLASS(QueryCommandTarget, UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(QueryCommandTarget)

namespace {

// A query is an array of steps. This one has a single step that matches by class alone, as in
// [{"class": "QueryCommandTarget"}]; json::array fixes the outer level as an array whatever its
// contents look like.
json targetQuery(const char* className = "QueryCommandTarget")
{
    return json::array({ { { "class", className } } });
}

// A failed command answers code 200 and a reason, with no params key, so comparing the whole reply
// also shows that no value came with it.
json failure(const std::string& reason)
{
    return { { "result", { { "code", 200 }, { "reason", reason } } } };
}

json success(json params)
{
    return { { "result", { { "code", 100 }, { "reason", "success" } } }, { "params", std::move(params) } };
}

// The three commands through the dispatcher, on its background queue, with
// the main loop turning while they run.
class BVQueryCommandsTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        bv_query_test::installBuiltInValueTypes();
        // Loaded first, so loading cannot replace the source set below.
        BVQuery::loadExtensions();
        // Read after the extensions have loaded, so TearDown restores the source that loading left
        // in place and not an earlier one.
        m_previousSource = BVQuery::wrapperSource();
        bv_query_test::wrapFoundViewsIn<BVView>();
        automation = make<BVAutomation>();
        bv_command_test::loadShippedCommands(automation.get());
    }
    void TearDown() override
    {
        // The views go while the base fixture is still up; the wrapper source follows, so the next
        // test starts from the one this test found.
        for (const Ref<UIView>& view : added)
            view->removeFromSuperview();
        BVQuery::setWrapperSource(m_previousSource);
        UIKitTest::TearDown();
    }

    // Keeps the view in added as well as in its parent, so TearDown can take it out again. A view
    // made in another way must be pushed to added by the test itself. A later view lies above
    // earlier ones of the same parent.
    template<typename T>
    Ref<T> add(UIView* parent, CGRect frame)
    {
        auto view = make<T>(frame);
        parent->addSubview(view.get());
        added.push_back(view);
        return view;
    }

    // Sends one command from the command thread and returns its whole reply. holdTime is for tests
    // that measure waiting: it keeps the main loop from moving the clock ahead of the command's
    // first search.
    json run(const char* command, json params, bool holdTime = false)
    {
        return bv_command_test::replyFromCommandThread(automation.get(), bv_command_test::commandMessage(command, std::move(params)), nullptr, holdTime);
    }

    Ref<BVAutomation> automation;
    std::vector<Ref<UIView>> added;

private:
    BVQueryWrapperSource m_previousSource;
};

TEST_F(BVQueryCommandsTest, GetValueAnswersTheJSONFormOfTheNamedProperty)
{
    auto label = add<BVQueryTestLabel>(window.get(), CGRectMake(10, 10, 100, 30));
    label->setText(NSString::create("Hello").get());
    auto target = add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30));
    // 0.5 is exact in binary, so the reply can be compared for equality even if the value passes
    // through a narrower type.
    target->setAlpha(0.5);
    target->setTag(42);
    target->setHidden(true);
    struct Case {
        json query;
        const char* property;
        json value;
    };
    const Case cases[] = {
        { targetQuery("BVQueryTestLabel"), "text", "Hello" },
        { targetQuery(), "alpha", 0.5 },
        { targetQuery(), "tag", 42 },
        // Read through its getter "isHidden"; a hidden view is still found.
        { targetQuery(), "hidden", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(run("ios.getValue", { { "query", c.query }, { "property", c.property } }), success({ { "value", c.value } }));
    }
}

// The label never gets a text, so the property exists but holds nothing. That is a success with a
// JSON null, unlike an unknown name, which fails.
TEST_F(BVQueryCommandsTest, GetValueOfAnEmptyPropertyIsNull)
{
    add<BVQueryTestLabel>(window.get(), CGRectMake(10, 10, 100, 30));
    EXPECT_EQ(run("ios.getValue", { { "query", targetQuery("BVQueryTestLabel") }, { "property", "text" } }), success({ { "value", nullptr } }));
}

TEST_F(BVQueryCommandsTest, GetValueReadsThePlatformLabel)
{
    // Looked up by name at run time, so the test can be skipped where the class is not registered.
    Class* labelClass = NSClassFromString("UILabel");
    if (!labelClass)
        GTEST_SKIP() << "the platform has no UILabel yet";
    Ref<UIView> label = objc_cast<UIView>(labelClass->createInstance());
    ASSERT_TRUE(label);
    label->setFrame(CGRectMake(10, 10, 100, 30));
    // Set by key, because the label is held as a plain UIView here.
    label->setValue(NSString::create("Hello"), "text");
    window->addSubview(label.get());
    added.push_back(label);
    EXPECT_EQ(run("ios.getValue", { { "query", targetQuery("UILabel") }, { "property", "text" } }), success({ { "value", "Hello" } }));
}

// Different causes share one reason: a view that is not found and a malformed query answer as if
// the property were missing. Just an absent query or property parameter gets a text of its own.
TEST_F(BVQueryCommandsTest, GetValueFailsWithTheNameForWhatItCannotRead)
{
    auto target = add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30));
    struct Case {
        const char* what;
        json params;
        const char* reason;
    };
    // The format characters must come back letter for letter, which shows that the name is
    // inserted as data and not read as a format. A name that is not text prints as (null). With a
    // zero or negative time-out even tag, which the view has, is not read.
    const Case cases[] = {
        { "unknown name", { { "query", targetQuery() }, { "property", "noSuchProperty" } }, "Property, noSuchProperty, does not exist on view." },
        // A method is no key: it is never called.
        { "method name", { { "query", targetQuery() }, { "property", "removeFromSuperview" } }, "Property, removeFromSuperview, does not exist on view." },
        { "format characters", { { "query", targetQuery() }, { "property", "%@%s%n%d" } }, "Property, %@%s%n%d, does not exist on view." },
        { "empty name", { { "query", targetQuery() }, { "property", "" } }, "Property, , does not exist on view." },
        { "name not text", { { "query", targetQuery() }, { "property", 5 } }, "Property, (null), does not exist on view." },
        { "no search with a zero time-out", { { "query", targetQuery() }, { "property", "tag" }, { "queryTimeout", 0 } }, "Property, tag, does not exist on view." },
        { "negative time-out", { { "query", targetQuery() }, { "property", "tag" }, { "queryTimeout", -5 } }, "Property, tag, does not exist on view." },
        { "nothing found", { { "query", targetQuery("BVQueryTestButton") }, { "property", "tag" }, { "queryTimeout", 200 } }, "Property, tag, does not exist on view." },
        { "malformed query", { { "query", "QueryCommandTarget" }, { "property", "tag" } }, "Property, tag, does not exist on view." },
        { "no query", { { "property", "tag" } }, "Missing required parameter: query." },
        { "no property", { { "query", targetQuery() } }, "Missing required parameter: property." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run("ios.getValue", c.params), failure(c.reason));
    }
    // removeFromSuperview was one of the names above; the target still being in its window shows
    // that it was not called.
    EXPECT_EQ(target->superview(), window.get());
}

TEST_F(BVQueryCommandsTest, GetValueWaitsTheTimeOutOnlyWhenNothingIsFound)
{
    add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30));
    clock.clearSleeps();
    // The first search finds the view, so a time-out of 2000 costs no sleep. The value is 0
    // because the tag was never set.
    EXPECT_EQ(run("ios.getValue", { { "query", targetQuery() }, { "property", "tag" }, { "queryTimeout", 2000 } }), success({ { "value", 0 } }));
    EXPECT_TRUE(clock.sleeps().empty());

    // The main loop must not move the clock past the deadline before the
    // command's first search, or the command never needs to wait.
    double before = clock.now();
    EXPECT_EQ(run("ios.getValue", { { "query", targetQuery("BVQueryTestButton") }, { "property", "tag" }, { "queryTimeout", 2000 } }, true),
        failure("Property, tag, does not exist on view."));
    // queryTimeout counts milliseconds and the clock seconds, so 2000 means that at least 2.0 must
    // have passed.
    EXPECT_GE(clock.now() - before, 2.0);
    EXPECT_FALSE(clock.sleeps().empty());
}

// Decodes a command and encodes it again without running it. The property name is read but not
// written back, and the time-out and screenshot flag are dropped too.
TEST_F(BVQueryCommandsTest, GetValueWritesBackOnlyTheQuery)
{
    json params = { { "query", targetQuery() }, { "property", "tag" }, { "queryTimeout", 100 }, { "screenshot", false } };
    auto handler = objc_cast<BVGetValueDescriptor>(BVJSONCoder::objectOfType(BVGetValueDescriptor::staticClass(), &params));
    ASSERT_TRUE(handler);
    ASSERT_TRUE(handler->propertyName());
    EXPECT_EQ(handler->propertyName()->UTF8String(), "tag");
    auto coder = make<BVJSONCoder>();
    handler->encodeWithJSONCoder(coder.get());
    EXPECT_EQ(coder->json(), (json { { "query", targetQuery() } }));
}

// Existence is a yes-or-no answer: a missing, malformed or unmatched query gives false with code
// 100, where ios.getValue would fail with 200. The case with index 3 looks past the single target
// in the window.
TEST_F(BVQueryCommandsTest, ExistsAnswersWhetherOneRunFindsAView)
{
    add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30))->setHidden(true);
    struct Case {
        const char* what;
        json params;
        bool exists;
    };
    const Case cases[] = {
        { "present, even hidden", { { "query", targetQuery() } }, true },
        { "absent", { { "query", targetQuery("BVQueryTestButton") } }, false },
        { "no query", json::object(), false },
        { "query null", { { "query", nullptr } }, false },
        { "query text", { { "query", "QueryCommandTarget" } }, false },
        { "empty query", { { "query", json::array() } }, false },
        { "step not an object", { { "query", { 5 } } }, false },
        { "class not text", { { "query", { { { "class", 5 } } } } }, false },
        { "unknown class", { { "query", targetQuery("NoSuchViewClass") } }, false },
        { "index beyond", { { "query", { { { "class", "QueryCommandTarget" }, { "index", 3 } } } } }, false },
        { "unreadable property", { { "query", { { { "class", "QueryCommandTarget" }, { "properties", { { "noSuchKey", 1 } } } } } } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run("ios.elementExists", c.params), success({ { "exists", c.exists } }));
    }
}

TEST_F(BVQueryCommandsTest, ExistsDoesNotWaitForAViewThatAppearsLater)
{
    // A time-out is given but not used: one search, no pause, no retry.
    clock.clearSleeps();
    EXPECT_EQ(run("ios.elementExists", { { "query", targetQuery() }, { "queryTimeout", 5000 } }), success({ { "exists", false } }));
    EXPECT_TRUE(clock.sleeps().empty());
    // Each command searches afresh, so the query that answered false above now finds the view.
    add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30));
    EXPECT_EQ(run("ios.elementExists", { { "query", targetQuery() } }), success({ { "exists", true } }));
}

// A view is not visible when it is hidden or lies under a sibling that takes touches. Under a
// sibling that takes none it counts as visible, although the cover is opaque white. The view
// exists in all four cases.
TEST_F(BVQueryCommandsTest, VisibleAppliesTheVisibilityRule)
{
    struct Case {
        const char* what;
        bool hidden;
        bool covered;
        bool coverInteractive;
        bool visible;
    };
    const Case cases[] = {
        { "shown", false, false, false, true },
        { "hidden", true, false, false, false },
        { "covered by an interactive sibling", false, true, true, false },
        { "covered by a sibling that takes no touches", false, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto target = add<QueryCommandTarget>(window.get(), CGRectMake(10, 50, 100, 30));
        target->setHidden(c.hidden);
        if (c.covered) {
            // The cover spans x 0 to 200 and y 40 to 100, so it holds the whole target, x 10 to
            // 110 and y 50 to 80. Being added second, it lies on top.
            auto cover = add<UIView>(window.get(), CGRectMake(0, 40, 200, 60));
            cover->setBackgroundColor(UIColor::whiteColor().get());
            cover->setUserInteractionEnabled(c.coverInteractive);
        }
        EXPECT_EQ(run("ios.elementVisible", { { "query", targetQuery() } }), success({ { "isVisible", c.visible } }));
        EXPECT_EQ(run("ios.elementExists", { { "query", targetQuery() } }), success({ { "exists", true } }));
        // The window is emptied after each case, or the next query could find an earlier target.
        for (const Ref<UIView>& view : added)
            view->removeFromSuperview();
        added.clear();
    }
    // No target is left now. Neither a view that is not found nor a missing query is a failure
    // here; both answer false.
    EXPECT_EQ(run("ios.elementVisible", { { "query", targetQuery() } }), success({ { "isVisible", false } }));
    EXPECT_EQ(run("ios.elementVisible", json::object()), success({ { "isVisible", false } }));
}

}
