/*
 * Sends "ctrl.highlightElement" and "coreApi.screenshot" to a BVAutomation and checks three
 * results: the JSON reply, the outline layer on the window and the pixels of the returned picture.
 * The fixture puts its own annotation service and wrapper source into shared static state in SetUp
 * and restores the earlier ones in TearDown. A test adds views to the window, calls run() and
 * compares the reply, then looks at the annotation's shape layer or decodes the picture with
 * screenshotOf(). Waiting is measured on the test clock, through its time and its list of sleeps.
 */
#include "BVQueryTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAnnotation.h"
#include "BVAutomation.h"
#include "BVHighlightElementDescriptor.h"
#include "BVJSONCoder.h"
#include "BVScreenshotDescriptor.h"
#include "BVView.h"
#include "CGImage.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSData.h"
#include "NSLog.h"
#include "StringFormat.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UIApplication+Imaging.h"
#include "UIScreen.h"

#include <gtest/gtest.h>

#include <memory>

#include <atomic>
#include <functional>

using nlohmann::json;

// The element the highlight tests outline, found by its own class.
class HighlightTarget : public UIView {
    OBJC_CLASS(HighlightTarget, UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(HighlightTarget)

namespace {

// Becomes [{"class": "HighlightTarget"}]. json::array() keeps the outer level an array whatever
// the braces inside could be taken for.
const json kHighlightTargetQuery = json::array({ { { "class", "HighlightTarget" } } });
// A complete reply. Comparing a whole reply with it also proves that there is no "params" key, so
// tests that ask for a screenshot compare only the "result" part.
const json kSuccess = { { "result", { { "code", 100 }, { "reason", "success" } } } };
const json kNotFound = { { "result", { { "code", 200 }, { "reason", "Unable to find specified element." } } } };

// Takes a pixel as 0xAARRGGBB and ignores alpha. The limits leave room for an outline blended with
// the white below it: 0xffff8080 passes, because 0x80 is under 0xa0, while white fails on its
// green and blue.
bool isRedish(uint32_t pixel)
{
    uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    return r > 0xe0 && g < 0xa0 && b < 0xa0;
}

// A white key window at scale 1 (a pixel is a point), the overlay installed,
// and the two commands in a dispatcher of their own.
class BVHighlightScreenshotCommandsTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        BVQuery::loadExtensions();
        // The earlier source and the earlier annotation service are read before they are replaced.
        // In the other order TearDown would put this test's own objects back.
        m_previousSource = BVQuery::wrapperSource();
        bv_query_test::wrapFoundViewsIn<BVView>();
        UIScreen::mainScreen()->setScale(1);
        window->setBackgroundColor(UIColor::whiteColor().get());
        annotation = make<BVAnnotation>();
        m_previousAnnotation = BVAutomationHandler::annotationService();
        BVAutomationHandler::setAnnotationService(annotation);
        automation = make<BVAutomation>();
        bv_command_test::loadShippedCommands(automation.get());
    }
    void TearDown() override
    {
        // The service is static state, so the earlier one goes back before this test drops its own
        // reference.
        BVAutomationHandler::setAnnotationService(m_previousAnnotation);
        annotation = nullptr;
        // Only views listed in `added` are taken off the window. A view nested in one of them
        // leaves with its parent and needs no entry of its own.
        for (const Ref<UIView>& view : added)
            view->removeFromSuperview();
        BVQuery::setWrapperSource(m_previousSource);
        // A fixed value, not one saved in SetUp: a test that runs after this fixture finds scale
        // 2.
        UIScreen::mainScreen()->setScale(2);
        UIKitTest::TearDown();
    }

    // The frame is in window coordinates, because the view goes straight into the window. The view
    // is also listed for removal in TearDown.
    Ref<HighlightTarget> addTarget(CGRect frame)
    {
        auto view = make<HighlightTarget>(frame);
        window->addSubview(view.get());
        added.push_back(view);
        return view;
    }

    // `onReply` runs on the command thread just before the reply is kept.
    json run(const char* command, json params, const std::function<void()>& onReply = nullptr, bool holdTime = false)
    {
        return bv_command_test::replyFromCommandThread(automation.get(), bv_command_test::commandMessage(command, std::move(params)), onReply, holdTime);
    }

    // True only when the shape layer sits directly in the window's layer. A layer that was
    // removed, or put into another view, counts as not shown.
    bool outlineShown() const { return annotation->shapeLayer()->superlayer() == window->layer(); }

    // The picture a reply carries, or null.
    static Ref<UIImage> screenshotOf(const json& payload)
    {
        // contains() is false for anything but an object, so a reply without "params" ends here. A
        // "screenshot" that is not text would make get<std::string>() throw.
        if (!payload.contains("params") || !payload["params"].contains("screenshot"))
            return nullptr;
        Ref<NSData> png = NSData::initWithBase64EncodedString(payload["params"]["screenshot"].get<std::string>());
        // Text that does not decode as base64 gives null here too, so callers assert on the image
        // before they read pixels.
        return png ? UIImage::imageWithData(png.get()) : nullptr;
    }

    Ref<BVAnnotation> annotation;
    Ref<BVAutomation> automation;
    // Holding references keeps the views alive until TearDown has removed them.
    std::vector<Ref<UIView>> added;
    ScopedLogCapture quiet;

private:
    BVQueryWrapperSource m_previousSource;
    Ref<BVAnnotation> m_previousAnnotation;
};

TEST_F(BVHighlightScreenshotCommandsTest, OutlineShowsInTheScreenshotUntilCancelled)
{
    // The frame fixes the sample points below: the left edge is x = 40 with its middle at y = 130,
    // the top edge is y = 100, and (100, 130) is the centre.
    addTarget(CGRectMake(40, 100, 120, 60));
    json shown = run("ctrl.highlightElement", { { "query", kHighlightTargetQuery }, { "screenshot", true } });
    EXPECT_EQ(shown["result"], kSuccess["result"]);
    EXPECT_TRUE(outlineShown());
    Ref<UIImage> image = screenshotOf(shown);
    ASSERT_TRUE(image);
    // The left and top edges of the outline, and the white inside it.
    EXPECT_TRUE(isRedish(image->CGImage()->pixelAt(40, 130))) << std::hex << image->CGImage()->pixelAt(40, 130);
    EXPECT_TRUE(isRedish(image->CGImage()->pixelAt(100, 100))) << std::hex << image->CGImage()->pixelAt(100, 100);
    // The centre must stay pure white, so the shape is a stroke without a fill.
    EXPECT_EQ(image->CGImage()->pixelAt(100, 130), 0xffffffffu);

    // The query would find the target, so this also shows that "cancel" wins over it. The
    // screenshot is still delivered, now without the outline.
    json cancelled = run("ctrl.highlightElement", { { "cancel", true }, { "query", kHighlightTargetQuery }, { "screenshot", true } });
    EXPECT_EQ(cancelled["result"], kSuccess["result"]);
    EXPECT_FALSE(outlineShown());
    image = screenshotOf(cancelled);
    ASSERT_TRUE(image);
    // The same two edge points that were red before the cancel.
    EXPECT_EQ(image->CGImage()->pixelAt(40, 130), 0xffffffffu);
    EXPECT_EQ(image->CGImage()->pixelAt(100, 100), 0xffffffffu);

    // Nothing left to remove: still a success.
    EXPECT_EQ(run("ctrl.highlightElement", { { "cancel", true } }), kSuccess);
}

TEST_F(BVHighlightScreenshotCommandsTest, OutlineIsTheElementsBoundsInWindowCoordinates)
{
    auto holder = make<UIView>(CGRectMake(30, 200, 200, 200));
    window->addSubview(holder.get());
    added.push_back(holder);
    // Nested on purpose: (10, 20) inside a holder at (30, 200) must come out as (40, 220), with
    // the size unchanged. A path made from the view's own frame would start at (10, 20).
    auto target = make<HighlightTarget>(CGRectMake(10, 20, 50, 40));
    holder->addSubview(target.get());
    EXPECT_EQ(run("ctrl.highlightElement", { { "query", kHighlightTargetQuery } }), kSuccess);
    ASSERT_TRUE(outlineShown());
    EXPECT_TRUE(CGRectEqualToRect(annotation->shapeLayer()->path()->pathBoundingBox(), CGRectMake(40, 220, 50, 40)));
}

TEST_F(BVHighlightScreenshotCommandsTest, IdentifierWinsOverTheQuery)
{
    addTarget(CGRectMake(10, 10, 50, 50));
    auto other = make<UIView>(CGRectMake(100, 300, 80, 30));
    window->addSubview(other.get());
    added.push_back(other);
    // An identifier is the view's address as printed by %p. This one names a plain view that the
    // query cannot match, so the outline shows which of the two was used.
    std::string identifier = objc::format("%p", static_cast<const void*>(other.get()));
    EXPECT_EQ(run("ctrl.highlightElement", { { "identifier", identifier }, { "query", kHighlightTargetQuery } }), kSuccess);
    ASSERT_TRUE(outlineShown());
    EXPECT_TRUE(CGRectEqualToRect(annotation->shapeLayer()->path()->pathBoundingBox(), CGRectMake(100, 300, 80, 30)));
}

TEST_F(BVHighlightScreenshotCommandsTest, NoElementFailsAndRemovesTheOutline)
{
    auto target = addTarget(CGRectMake(10, 10, 50, 50));
    // The address of a live object that is not a view. As the annotation stays alive during the
    // test, no view can come to have this address.
    std::string staleIdentifier = objc::format("%p", static_cast<const void*>(annotation.get()));
    struct Case {
        const char* what;
        json params;
    };
    const Case cases[] = {
        { "neither identifier nor query", json::object() },
        // Wins over a query that would find the target, and does not wait.
        { "identifier of no view", { { "identifier", staleIdentifier }, { "query", kHighlightTargetQuery } } },
        { "zero time-out", { { "query", kHighlightTargetQuery }, { "queryTimeout", 0 } } },
        { "negative time-out", { { "query", kHighlightTargetQuery }, { "queryTimeout", -1 } } },
        { "malformed query", { { "query", "HighlightTarget" } } },
        { "identifier not text, no query", { { "identifier", 5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a visible outline, so its absence afterwards is the work of the
        // failing command and not left over from the case before.
        EXPECT_EQ(run("ctrl.highlightElement", { { "query", kHighlightTargetQuery } }), kSuccess);
        ASSERT_TRUE(outlineShown());
        // Forgets waits of the successful command, so the check below covers the failing one
        // alone.
        clock.clearSleeps();
        EXPECT_EQ(run("ctrl.highlightElement", c.params), kNotFound);
        EXPECT_FALSE(outlineShown());
        EXPECT_TRUE(clock.sleeps().empty());
    }
}

TEST_F(BVHighlightScreenshotCommandsTest, QueryWaitsOffTheMainThread)
{
    // Nothing found: the whole time-out passes, while the main queue runs.
    // Shared with the delayed blocks, which may outlive a failing test.
    auto mainRan = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> ranBeforeReply { false };
    // Due after half a second, well inside the 1.5 second time-out. If the command held the main
    // thread while it waited, this block could not have run by the time of the reply.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(NSEC_PER_SEC / 2)), dispatch_get_main_queue(), [mainRan] { *mainRan = true; });
    double before = clock.now();
    // "queryTimeout" is in milliseconds: 1500 must take at least 1.5 seconds on the test clock.
    // The flag is read in onReply, before run() returns, because afterwards the main queue may
    // have caught up.
    EXPECT_EQ(run("ctrl.highlightElement", { { "query", kHighlightTargetQuery }, { "queryTimeout", 1500 } }, [&] { ranBeforeReply = mainRan->load(); }),
        kNotFound);
    EXPECT_GE(clock.now() - before, 1.5);
    EXPECT_TRUE(ranBeforeReply);

    // An element that the main thread adds during the wait is found then.
    auto late = std::make_shared<Ref<HighlightTarget>>();
    // The view appears after one second and the command gives no time-out, so success needs a
    // default wait longer than that, with the query tried again during it.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(NSEC_PER_SEC)), dispatch_get_main_queue(),
        [screen = window, late] {
            *late = make<HighlightTarget>(CGRectMake(60, 70, 30, 30));
            screen->addSubview(late->get());
        });
    before = clock.now();
    // Only the query's own waits move the clock, however slowly the machine runs.
    EXPECT_EQ(run("ctrl.highlightElement", { { "query", kHighlightTargetQuery } }, nullptr, true), kSuccess);
    EXPECT_LT(clock.now() - before, 6.0);
    // Listed before the assertions below, so that TearDown removes the view even when one of them
    // ends the test early.
    if (*late)
        added.push_back(*late);
    ASSERT_TRUE(*late);
    ASSERT_TRUE(outlineShown());
    EXPECT_TRUE(CGRectEqualToRect(annotation->shapeLayer()->path()->pathBoundingBox(), CGRectMake(60, 70, 30, 30)));
}

TEST_F(BVHighlightScreenshotCommandsTest, ReadsCancelAndIdentifierOnlyWhenPresentAndWritesOnlyTheQuery)
{
    struct Case {
        json params;
        bool cancel;
        const char* identifier;
    };
    // Shows the conversions: the text "1" counts as true for "cancel", while the number 16 and
    // null are not text and leave the identifier unset.
    const Case cases[] = {
        { json::object(), false, nullptr },
        { { { "cancel", true } }, true, nullptr },
        { { { "cancel", "1" } }, true, nullptr },
        { { { "cancel", false }, { "identifier", "0x10" } }, false, "0x10" },
        { { { "identifier", 16 } }, false, nullptr },
        { { { "identifier", nullptr } }, false, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        json params = c.params;
        auto handler = objc_cast<BVHighlightElementDescriptor>(BVJSONCoder::objectOfType(BVHighlightElementDescriptor::staticClass(), &params));
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->isCancel(), c.cancel);
        if (c.identifier) {
            ASSERT_TRUE(handler->identifier());
            EXPECT_EQ(handler->identifier()->UTF8String(), c.identifier);
        } else {
            EXPECT_FALSE(handler->identifier());
        }
    }
    // All four keys are read, but encoding must give back the query alone: "cancel", "identifier"
    // and "screenshot" are dropped.
    json params = { { "cancel", true }, { "identifier", "0x10" }, { "query", kHighlightTargetQuery }, { "screenshot", true } };
    auto handler = objc_cast<BVHighlightElementDescriptor>(BVJSONCoder::objectOfType(BVHighlightElementDescriptor::staticClass(), &params));
    ASSERT_TRUE(handler);
    auto coder = make<BVJSONCoder>();
    handler->encodeWithJSONCoder(coder.get());
    EXPECT_EQ(coder->json(), (json { { "query", kHighlightTargetQuery } }));
}

TEST_F(BVHighlightScreenshotCommandsTest, ScreenshotCommandCarriesAPictureOnlyWhenAsked)
{
    addTarget(CGRectMake(0, 0, 20, 20))->setBackgroundColor(UIColor::redColor().get());
    // Without "screenshot" in the request, the reply equals kSuccess exactly and has no "params".
    EXPECT_EQ(run("coreApi.screenshot", json::object()), kSuccess);

    // Runs no query: a query for nothing costs no wait.
    clock.clearSleeps();
    json payload = run("coreApi.screenshot", { { "screenshot", true }, { "query", json::array({ { { "class", "UISwitchNothing" } } }) } });
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(payload["result"], kSuccess["result"]);
    ASSERT_TRUE(payload["params"].is_object());
    // The picture is the only entry; the query adds nothing to the reply.
    EXPECT_EQ(payload["params"].size(), 1u);
    Ref<UIImage> image = screenshotOf(payload);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CGImage()->width(), 320u);
    EXPECT_EQ(image->CGImage()->height(), 568u);
    // Opaque red inside the 20 by 20 target, then the white window outside it. Exact values work
    // because PNG loses nothing.
    EXPECT_EQ(image->CGImage()->pixelAt(10, 10), 0xffff0000u);
    EXPECT_EQ(image->CGImage()->pixelAt(100, 100), 0xffffffffu);
}

TEST_F(BVHighlightScreenshotCommandsTest, TheScreenshotIsTheRenderedScreenPixelForPixel)
{
    // Colours, a translucent panel over them, a rotated view and a border.
    addTarget(CGRectMake(10, 10, 100, 80))->setBackgroundColor(UIColor::colorWithHue(0.3, 0.7, 0.8, 1).get());
    auto panel = addTarget(CGRectMake(60, 50, 150, 120));
    panel->setBackgroundColor(UIColor::blueColor().get());
    panel->setAlpha(0.45);
    auto tilted = addTarget(CGRectMake(150, 250, 90, 60));
    tilted->setBackgroundColor(UIColor::orangeColor().get());
    tilted->setTransform(CGAffineTransformMakeRotation(0.4));
    tilted->layer()->setBorderWidth(3);
    tilted->layer()->setBorderColor(UIColor::brownColor()->CGColor());

    json payload = run("coreApi.screenshot", { { "screenshot", true } });
    std::string text = payload["params"].value("screenshot", "");
    ASSERT_FALSE(text.empty());
    // Some base64 encoders break long lines, and a picture is long enough to show it.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << "base64 without line breaks";
    Ref<UIImage> sent = screenshotOf(payload);
    ASSERT_TRUE(sent);

    // Renders the same unchanged views a second time, directly, to compare with what came through
    // PNG and base64.
    Ref<UIImage> rendered = Imaging::appScreenshotAtOrientation(UIApplication::sharedApplication()->statusBarOrientation());
    ASSERT_TRUE(rendered);
    CGImage* expected = rendered->CGImage();
    CGImage* actual = sent->CGImage();
    // The sizes must match first, since the loops use the expected size to read both images.
    ASSERT_EQ(actual->width(), expected->width());
    ASSERT_EQ(actual->height(), expected->height());
    // Counted and checked once, so a mismatch gives one failure instead of up to 320 × 568 =
    // 181,760.
    size_t differing = 0;
    for (size_t y = 0; y < expected->height(); ++y) {
        for (size_t x = 0; x < expected->width(); ++x)
            differing += actual->pixelAt(x, y) != expected->pixelAt(x, y);
    }
    EXPECT_EQ(differing, 0u);
}

}
