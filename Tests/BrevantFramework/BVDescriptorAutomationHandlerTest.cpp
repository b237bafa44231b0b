/*
 * Drives a descriptor handler through execute() and checks the reply. JSON params become a
 * handler, its query finds a view, the view goes through the protocol, visibility and size checks,
 * a scroll may bring it into view, and then the operation runs. PipelineTestHandler replaces the
 * operation with a recorder, so a null reached shows that the run stopped earlier. The fixture
 * changes two static settings, the wrapper source and the annotation service, and puts back what
 * it found. The installed wrapper decides whether the size check applies.
 */
#include "BVQueryTestSupport.h"

#include "BVAnnotation.h"
#include "BVDescriptorAutomationHandler.h"
#include "BVJSONCoder.h"
#include "BVView.h"
#include "BVViewFactory.h"
#include "ClassBuilder.h"
#include "UIScrollView.h"

#include <gtest/gtest.h>

#include <optional>

// The target views of the pipeline tests, found by their own class.
class PipelineTargetView : public UIView {
    OBJC_CLASS(PipelineTargetView, UIView)
public:
    explicit PipelineTargetView(CGRect frame = CGRectZero)
        : UIView(frame)
    {
    }
};
OBJC_IMPLEMENT_CLASS(PipelineTargetView)

// Records what the pipeline let through.
class PipelineTestHandler : public BVDescriptorAutomationHandler {
    OBJC_CLASS(PipelineTestHandler, BVDescriptorAutomationHandler)
public:
    // Copies result into outResult when the test has set one. Otherwise outResult stays as the
    // pipeline passed it, which lets a test see the reply made for an operation that gives no
    // result.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override
    {
        reached = queryable;
        if (result)
            outResult = *result;
        // Sampled here because the flag is off again once execute() returns. Without a service the
        // expression stops at the null check and gives false.
        annotatingDuringOperation = annotationService() && annotationService()->isBeginGestureAnnotationsEnabled();
        return succeed;
    }
    std::vector<Protocol*> queryableShouldConformToProtocols() const override { return protocols; }

    // Starts empty, so a handler asks for no protocol unless the test fills this before execute().
    std::vector<Protocol*> protocols;
    Ref<BVQuery> reached;
    std::optional<nlohmann::json> result;
    bool succeed { true };
    bool annotatingDuringOperation { false };
};
OBJC_IMPLEMENT_CLASS(PipelineTestHandler)

namespace {

class BVDescriptorAutomationHandlerTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        // The base fixture goes up first and comes down last, so both settings are saved and
        // restored while it is active. Plain steps are the starting wrapper; tests of the size
        // check and of scrolling switch to gesture wrappers.
        UIKitTest::SetUp();
        m_previousSource = BVQuery::wrapperSource();
        m_previousAnnotation = BVAutomationHandler::annotationService();
        wrapInPlainSteps();
    }
    void TearDown() override
    {
        BVQuery::setWrapperSource(m_previousSource);
        BVAutomationHandler::setAnnotationService(m_previousAnnotation);
        // Keeps a later search by class from meeting this target. The case loop may already have
        // taken it out.
        if (target)
            target->removeFromSuperview();
        UIKitTest::TearDown();
    }

    // Found views wrapped by BVView, which takes gestures.
    void wrapInGestureWrappers() { bv_query_test::wrapFoundViewsIn<BVView>(); }
    // Found views wrapped by plain steps, which take no gestures.
    void wrapInPlainSteps() { bv_query_test::wrapFoundViewsIn<BVQuery>(); }
    Ref<PipelineTestHandler> handlerFor(const nlohmann::json& params)
    {
        auto handler = make<PipelineTestHandler>();
        // The coder takes a pointer to a mutable object, so the const params are copied. The copy
        // has to live until initWithJSONCoder has read it.
        nlohmann::json object = params;
        auto coder = make<BVJSONCoder>(&object);
        handler->initWithJSONCoder(coder.get());
        return handler;
    }
    // The query is a list with one step, matching by class. The zero timeout makes a search for an
    // absent view fail at once instead of holding up the test.
    static nlohmann::json targetParams() { return { { "query", { { { "class", "PipelineTargetView" } } } }, { "queryTimeout", 0 } }; }
    // Indexing a const object requires the key to exist, so the payload must carry a result. A
    // result without a reason reads as an empty string.
    static std::string reason(const nlohmann::json& payload) { return payload["result"].value("reason", ""); }

    Ref<PipelineTargetView> target;

private:
    BVQueryWrapperSource m_previousSource;
    Ref<BVAnnotation> m_previousAnnotation;
};

TEST_F(BVDescriptorAutomationHandlerTest, ReadsTimeoutAndQueryAndWritesOnlyTheQuery)
{
    struct Case {
        nlohmann::json params;
        double timeout;
    };
    // The param is in milliseconds and the property in seconds: 2500 gives 2.5, also when it comes
    // as text. A missing param gives 6 seconds, while an explicit 0 stays 0 and is not taken for
    // missing.
    for (const Case& c : {
             Case { { { "queryTimeout", 2500 } }, 2.5 },
             Case { nlohmann::json::object(), 6.0 },
             Case { { { "queryTimeout", 0 } }, 0.0 },
             Case { { { "queryTimeout", "2500" } }, 2.5 },
         }) {
        auto handler = handlerFor(c.params);
        EXPECT_DOUBLE_EQ(handler->timeout(), c.timeout) << c.params.dump();
        EXPECT_TRUE(handler->isAutoScroll());
        EXPECT_DOUBLE_EQ(handler->autoScrollWait(), 0.5);
        EXPECT_EQ(handler->query(), nullptr);
    }
    // The timeout and the screenshot flag are read but not written back, so the encoded object
    // must equal the query alone.
    nlohmann::json query = { { { "class", "UILabel" }, { "index", 2 } } };
    auto handler = handlerFor({ { "query", query }, { "queryTimeout", 100 }, { "screenshot", true } });
    ASSERT_TRUE(handler->query());
    EXPECT_TRUE(handler->isTakeScreenshot());
    auto coder = make<BVJSONCoder>();
    handler->encodeWithJSONCoder(coder.get());
    EXPECT_EQ(coder->json(), (nlohmann::json { { "query", query } }));
}

TEST_F(BVDescriptorAutomationHandlerTest, PipelineFailsForEachReasonInOrder)
{
    wrapInGestureWrappers();
    struct Case {
        const char* name;
        bool present;
        bool hidden;
        CGSize size;
        bool needsMissingProtocol;
        const char* reason;
    };
    // The cases pin the order of the checks by breaking several at once. The second view lacks a
    // protocol, is hidden and is 1 by 1, yet the protocol is reported; the third is hidden and 3.9
    // wide, yet visibility is reported. Both width and height count, and the limit is inclusive:
    // 3.9 fails and 4.0 passes.
    const Case cases[] = {
        { "absent", false, false, { 50, 50 }, false, "Timeout Occurred: View could not be found." },
        { "protocol before visibility", true, true, { 1, 1 }, true, "Found view is not of the correct protocol." },
        { "visibility before size", true, true, { 3.9, 50 }, false, "View was found, but is not visible." },
        { "narrow", true, false, { 3.9, 50 }, false, "View does not meet minimum required size to perform gesture." },
        { "short", true, false, { 50, 3.9 }, false, "View does not meet minimum required size to perform gesture." },
        { "exactly four", true, false, { 4.0, 4.0 }, false, nullptr },
    };
    for (const Case& c : cases) {
        target = nullptr;
        if (c.present) {
            target = make<PipelineTargetView>(CGRectMake(20, 20, c.size.width, c.size.height));
            target->setHidden(c.hidden);
            window->addSubview(target.get());
        }
        auto handler = handlerFor(targetParams());
        if (c.needsMissingProtocol)
            handler->protocols = { BVGestureAutomation::protocol(), objc_getProtocol("BVJSONCoding") };
        else
            handler->protocols = { BVGestureAutomation::protocol() };
        nlohmann::json payload = handler->execute(nullptr);
        if (c.reason) {
            EXPECT_EQ(payload["result"]["code"], 200) << c.name;
            EXPECT_EQ(reason(payload), c.reason) << c.name;
            // A failed check must end the run before the operation, not just change the reply.
            EXPECT_EQ(handler->reached, nullptr) << c.name;
        } else {
            EXPECT_EQ(payload["result"]["code"], 100) << c.name;
            ASSERT_TRUE(handler->reached) << c.name;
            EXPECT_EQ(handler->reached->view().get(), target.get());
        }
        // The next case searches for the same class, so this view must be gone by then.
        if (target)
            target->removeFromSuperview();
    }
}

TEST_F(BVDescriptorAutomationHandlerTest, TinyTargetPassesWhenItTakesNoGestures)
{
    // Same pipeline, but the wrapper takes no gestures, so a 1 by 1 view far below the limit of 4
    // still reaches the operation.
    wrapInPlainSteps();
    target = make<PipelineTargetView>(CGRectMake(20, 20, 1, 1));
    window->addSubview(target.get());
    auto handler = handlerFor(targetParams());
    EXPECT_EQ(handler->execute(nullptr)["result"]["code"], 100);
    EXPECT_TRUE(handler->reached);
}

TEST_F(BVDescriptorAutomationHandlerTest, NoWaitWithoutAScroll)
{
    wrapInGestureWrappers();
    // The target lies fully inside the window, so nothing has to scroll and the half-second scroll
    // wait must be skipped.
    target = make<PipelineTargetView>(CGRectMake(20, 20, 50, 50));
    window->addSubview(target.get());
    auto handler = handlerFor(targetParams());
    handler->execute(nullptr);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVDescriptorAutomationHandlerTest, WaitsAfterAScrollThatMovedSomething)
{
    wrapInGestureWrappers();
    auto scrollView = make<UIScrollView>(CGRectMake(0, 0, 200, 200));
    scrollView->setContentSize(CGSizeMake(200, 2000));
    window->addSubview(scrollView.get());
    // The target spans y 1000 to 1050 in a scroll view 200 high, so it starts out of sight.
    target = make<PipelineTargetView>(CGRectMake(20, 1000, 50, 50));
    scrollView->addSubview(target.get());
    auto handler = handlerFor(targetParams());
    handler->execute(nullptr);
    // The single sleep is autoScrollWait. The test clock records it, and the loop is then spun so
    // that the scroll can finish.
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.5 });
    uikit_test::spin(0.5);
    // The scroll goes just far enough to bring the target's bottom edge to the bottom of the
    // scroll view: 1050 - 200 = 850.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 850)) << "the scroll ran on the main loop";
    scrollView->removeFromSuperview();
}

TEST_F(BVDescriptorAutomationHandlerTest, EveryReplyCarriesAResult)
{
    auto handler = make<PipelineTestHandler>();
    // The operation fails and leaves outResult alone, so the code and the reason have to be filled
    // in by the pipeline.
    handler->succeed = false;
    target = make<PipelineTargetView>(CGRectMake(20, 20, 50, 50));
    window->addSubview(target.get());
    handler->initWithQuery(BVJSONQuery::jsonQueryWithJson({ { { "class", "PipelineTargetView" } } }).get());
    handler->setTimeout(0);
    nlohmann::json payload = handler->execute(nullptr);
    EXPECT_EQ(payload["result"]["code"], 200);
    EXPECT_FALSE(reason(payload).empty());

    // The base class has no operation of its own. The target is still in the window, so the run
    // gets past the search and ends with this reason instead of the timeout's.
    auto base = make<BVDescriptorAutomationHandler>();
    base->setTimeout(0);
    base->initWithQuery(BVJSONQuery::jsonQueryWithJson({ { { "class", "PipelineTargetView" } } }).get());
    EXPECT_EQ(reason(base->execute(nullptr)), "performOperationOnQueryable:outResult: not implemented.");
}

TEST_F(BVDescriptorAutomationHandlerTest, ScreenshotJoinsParamsOnSuccessAndFailure)
{
    target = make<PipelineTargetView>(CGRectMake(20, 20, 50, 50));
    window->addSubview(target.get());
    nlohmann::json params = targetParams();
    params["screenshot"] = true;

    auto failing = handlerFor(params);
    failing->succeed = false;
    // This result has no params of its own, so the screenshot has to create them.
    failing->result = BVAutomationHandler().buildFailureResultWithReason("no");
    nlohmann::json payload = failing->execute(nullptr);
    EXPECT_EQ(payload["result"]["code"], 200);
    ASSERT_TRUE(payload.contains("params"));
    EXPECT_FALSE(payload["params"].value("screenshot", "").empty());

    auto succeeding = handlerFor(params);
    // Here params already exist, and the screenshot must be added beside value without replacing
    // it.
    succeeding->result = BVAutomationHandler().buildSuccessResultWithCustomParams({ { "value", 5 } });
    payload = succeeding->execute(nullptr);
    EXPECT_EQ(payload["result"]["code"], 100);
    EXPECT_EQ(payload["params"]["value"], 5);
    EXPECT_FALSE(payload["params"].value("screenshot", "").empty());

    // No view is found and no screenshot is asked for, so the reply has no params at all.
    auto notFound = handlerFor({ { "query", { { { "class", "NoSuchClassAnywhere" } } } }, { "queryTimeout", 0 } });
    EXPECT_FALSE(notFound->execute(nullptr).contains("params"));
}

TEST_F(BVDescriptorAutomationHandlerTest, CommandRunsBetweenGestureAnnotations)
{
    auto annotation = make<BVAnnotation>();
    BVAutomationHandler::setAnnotationService(annotation);
    target = make<PipelineTargetView>(CGRectMake(20, 20, 50, 50));
    window->addSubview(target.get());
    auto handler = handlerFor(targetParams());
    handler->execute(nullptr);
    // The flag is on while the operation runs. Afterwards it is off and the shape layer is out of
    // the layer tree, so nothing drawn for the gesture stays on screen.
    EXPECT_TRUE(handler->annotatingDuringOperation);
    EXPECT_FALSE(annotation->isBeginGestureAnnotationsEnabled());
    EXPECT_EQ(annotation->shapeLayer()->superlayer(), nullptr);
}

}
