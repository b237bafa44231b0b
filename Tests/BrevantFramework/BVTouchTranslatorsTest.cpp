/*
 * Sends taps, drags and hand-built touch sequences at buttons, labels, bars, page controls and
 * plain views, and checks what is recorded. A control or bar item gives one short command, such as
 * a tap or an item's index, while a plain view's whole sequence becomes one ios.touches command
 * made from its snapshots. A touch that was handled, or deliberately left unrecorded, must not
 * turn up again through the fallback, so the tests compare the whole command list. Replaying ends
 * the subscription, so a test that records again after a replay must subscribe anew.
 */
#include "BVTranslatorTestSupport.h"

#include "BVTouchesDescriptor.h"
#include "BVTouchesEvent.h"
#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIEvent.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UITabBarTranslator.h"
#include "UIToolbar.h"
#include "UIToolbarTranslator.h"
#include "UIViewTranslator.h"
#include "UITouch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace bv_translator_test;

namespace {

// Counts the actions a control sends and the touch sequences a view ends.
class TouchTranslatorsTestTarget : public NSObject {
    OBJC_CLASS(TouchTranslatorsTestTarget, NSObject)
public:
    int fired = 0;
    void fire(NSObject*) { ++fired; }
    static void describe(objc::ClassBuilder<TouchTranslatorsTestTarget>& b) { b.method<&TouchTranslatorsTestTarget::fire>("fire:"); }
};

// Counts before handing the touches on, so the view's normal handling still runs. With one finger
// this is one count for each sequence that is lifted; a cancelled touch does not come through
// here.
class TouchTranslatorsTestView : public UIView {
    OBJC_CLASS(TouchTranslatorsTestView, UIView)
public:
    using UIView::UIView;
    int ended = 0;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override
    {
        ++ended;
        UIView::touchesEndedImpl(touches, event);
    }
};

}

OBJC_IMPLEMENT_CLASS(TouchTranslatorsTestTarget)
OBJC_IMPLEMENT_CLASS(TouchTranslatorsTestView)

namespace {

class TouchTranslatorsTest : public TranslatorTest {
public:
    // Public because the gesture functions of the plain view test capture nothing and reach the
    // window through the fixture pointer they are given.
    UIWindow* testWindow() const { return window.get(); }

protected:
    // The framework builds a new fixture for each test, so the count starts at zero every time.
    Ref<TouchTranslatorsTestTarget> target = make<TouchTranslatorsTestTarget>();
};

TEST_F(TouchTranslatorsTest, AButtonTapRecordsOneTapThatReplays)
{
    auto button = add<UIButton>(CGRectMake(20, 100, 200, 60));
    button->setTitle(std::string("Go"), UIControlStateNormal);
    button->addTarget(target.get(), "fire:"_sel, UIControlEventTouchUpInside);
    tapView(button.get());
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap" })) << "the fallback records nothing of it";
    EXPECT_EQ(recorded[0].params.value("tapType", -1), 0);
    EXPECT_EQ(button->allTargets()->count(), 1u) << "the translator's actions are gone";
    EXPECT_EQ(target->fired, 1);
    // The replay goes through the button's own action: the count rises from 1 after the real tap
    // to 2.
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_EQ(target->fired, 2);
}

TEST_F(TouchTranslatorsTest, AButtonLeftBeforeTheLiftAndALabelRecordNothing)
{
    auto button = add<UIButton>(CGRectMake(20, 100, 200, 60));
    auto label = add<UILabel>(CGRectMake(20, 300, 200, 40));
    label->setText("Label");
    // Labels ignore touches by default in UIKit. Without this the tap would pass through to what
    // lies behind, and the test would say nothing about labels.
    label->setUserInteractionEnabled(true);
    // The button spans y 100 to 160 and the finger lifts at y 450, far outside, so no
    // touch-up-inside is sent. The test adds no target of its own, so the target count of 0 shows
    // that nothing stays attached after a failed tap either.
    uikit_test::drag(window.get(), centerOf(button.get()), CGPointMake(160, 450), 5, 0.05);
    EXPECT_EQ(button->allTargets()->count(), 0u);
    tapView(label.get());
    EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());
}

TEST_F(TouchTranslatorsTest, APlainViewRecordsEveryEventAsOneReplay)
{
    auto view = add<TouchTranslatorsTestView>(CGRectMake(20, 100, 280, 300));
    struct Case {
        const char* name;
        void (*gesture)(TouchTranslatorsTest*, UIView*);
        // The number of events the gesture sends: 2 for a tap, began and ended, and 7 for the pan,
        // the began event and six more.
        size_t snapshots;
    };
    for (const Case& c : {
             Case { "tap", [](TouchTranslatorsTest*, UIView* v) { tapView(v); }, 2 },
             Case { "pan", [](TouchTranslatorsTest* t, UIView* v) { uikit_test::drag(t->testWindow(), centerOf(v), centerOf(v, CGPointMake(60, 80)), 6); }, 7 },
         }) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        // The previous case's replay ended the subscription.
        hub()->clearSubscribers();
        ASSERT_TRUE(hub()->subscribe("runner"));
        c.gesture(this, view.get());
        ASSERT_EQ(commands(), (std::vector<std::string> { "ios.touches" }));
        auto* touches = objc_cast<BVTouchesDescriptor>(recorded[0].descriptor.get());
        ASSERT_NE(touches, nullptr);
        EXPECT_EQ(touches->touchEventInfos()->count(), c.snapshots);
        // Read after the recorded gesture, so the difference of one belongs to the replay alone.
        int before = view->ended;
        EXPECT_TRUE(succeeded(replay(recorded[0])));
        EXPECT_EQ(view->ended, before + 1);
    }
}

// Recording goes off between the two offers of a plain view's sequence: the
// fallback, whose second offer never comes, keeps nothing of it.
TEST_F(TouchTranslatorsTest, TheFallbackKeepsNoSequenceAcrossTheSwitch)
{
    // The service made its own fallback, so the test looks through the priority groups for that
    // very instance; a new one would have no events to inspect.
    UIViewTranslator* fallback = nullptr;
    BVTranslation* service = hub()->translationService();
    for (long priority : service->sortedTranslatorGroupPriorityKeys()) {
        for (const Ref<NSObject>& translator : *service->translatorsAtPriority(priority)) {
            if (auto* found = objc_cast<UIViewTranslator>(translator.get()))
                fallback = found;
        }
    }
    ASSERT_NE(fallback, nullptr);
    auto view = add<TouchTranslatorsTestView>(CGRectMake(20, 100, 280, 300));
    // The touch is sent by hand and not with tapView, because the switch-off has to be queued
    // between its began and ended events.
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), centerOf(view.get()));
    uikit_test::send({ touch.get() });
    uikit_test::spin(0.01);
    // Within the pause before the offer after dispatch.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, int64_t(NSEC_PER_SEC / 20)), dispatch_get_main_queue(), [] { hub()->clearSubscribers(); });
    // Sending the ended event runs the first offer with recording on and then waits. The queued
    // block fires after 50 ms inside that wait, so by the time of the second offer recording is
    // off.
    uikit_test::move(touch.get(), centerOf(view.get()), UITouchPhaseEnded);
    uikit_test::send({ touch.get() });
    uikit_test::spin(0.01);
    // Shows that the switch really happened; without it the two checks below could pass or fail
    // for another reason.
    EXPECT_FALSE(service->isTranslating());
    EXPECT_EQ(fallback->events()->count(), 0u);
    EXPECT_TRUE(commands().empty());

    // With recording back on, a new tap must give exactly one replay, with nothing left over from
    // the broken-off sequence.
    ASSERT_TRUE(hub()->subscribe("runner"));
    tapView(view.get());
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.touches" }));
    EXPECT_EQ(fallback->events()->count(), 0u);
}

// A touch held on a plain view for as many events as a replay holds is
// recorded whole; one event more and the recorder says once that it does not
// record it, rather than posting a command whose archive would not read.
TEST_F(TouchTranslatorsTest, ASequencePastTheLongestReplayIsNotRecorded)
{
    auto view = add<TouchTranslatorsTestView>(CGRectMake(20, 100, 280, 300));
    std::vector<std::string> logs;
    auto previous = NSLogSetSink([&logs](const std::string& line) { logs.push_back(line); });
    CGPoint center = centerOf(view.get());
    // Tests both sides of the limit: exactly the longest sequence that is kept, then one event
    // more.
    for (NSUInteger snapshots : { BVTouchesEventInfo::kMaxTouches, BVTouchesEventInfo::kMaxTouches + 1 }) {
        SCOPED_TRACE(snapshots);
        recorded.clear();
        logs.clear();
        Ref<UITouch> touch = uikit_test::makeTouch(window.get(), center);
        uikit_test::send({ touch.get() });
        // Starts at 2 because the began and ended events are snapshots too. For a length of 5 the
        // loop would run for 2, 3 and 4: three moves, five events in all.
        for (NSUInteger i = 2; i < snapshots; ++i) {
            // The remainder keeps the finger within 49 points of the centre at x 160, so it stays
            // inside the view, which reaches to x 300.
            uikit_test::move(touch.get(), CGPointMake(center.x + static_cast<double>(i % 50), center.y));
            uikit_test::send({ touch.get() });
        }
        uikit_test::move(touch.get(), center, UITouchPhaseEnded);
        uikit_test::send({ touch.get() });
        uikit_test::spin(0.01);
        // Counts the matching lines instead of looking for one, so a message repeated for each
        // further event would fail the test.
        auto tooLong = std::count_if(logs.begin(), logs.end(), [](const std::string& line) { return line.find("not recorded for replay") != std::string::npos; });
        if (snapshots == BVTouchesEventInfo::kMaxTouches) {
            ASSERT_EQ(commands(), (std::vector<std::string> { "ios.touches" }));
            EXPECT_EQ(objc_cast<BVTouchesDescriptor>(recorded[0].descriptor.get())->touchEventInfos()->count(), snapshots);
            // At the limit the archived text must also read back, since a replay depends on it.
            EXPECT_TRUE(BVTouchesEventInfo::touchesFromArchivedText(recorded[0].params.value("touches", "")));
            EXPECT_EQ(tooLong, 0);
        } else {
            EXPECT_TRUE(commands().empty());
            EXPECT_EQ(tooLong, 1);
        }
    }
    NSLogSetSink(previous);
}

TEST_F(TouchTranslatorsTest, ToolbarAndTabBarItemsRecordTheirIndexOnTheBar)
{
    auto toolbar = add<UIToolbar>(CGRectMake(0, 470, 320, 44));
    std::vector<Ref<UIBarButtonItem>> items { make<UIBarButtonItem>("One", UIBarButtonItemStylePlain, target.get(), "fire:"_sel),
        make<UIBarButtonItem>("Two", UIBarButtonItemStylePlain, target.get(), "fire:"_sel),
        make<UIBarButtonItem>("Three", UIBarButtonItemStylePlain, target.get(), "fire:"_sel) };
    toolbar->setItems({ items[0], items[1], items[2] });
    auto tabBar = add<UITabBar>(CGRectMake(0, 519, 320, 49));
    std::vector<Ref<UITabBarItem>> tabs { make<UITabBarItem>("First", 1), make<UITabBarItem>("Second", 2) };
    tabBar->setItems({ tabs[0], tabs[1] });
    window->layoutIfNeeded();

    // The item's view is fetched by key, because the touch has to land on the view the bar shows
    // for it.
    auto* third = objc_cast<UIView>(items[2]->valueForKey("_view").get());
    ASSERT_NE(third, nullptr);
    tapView(third);
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.selectionItem.select" }));
    EXPECT_EQ(recorded[0].params.value("index", -1), 2);
    EXPECT_EQ(recorded[0].element->query()->view().get(), toolbar.get()) << "recorded on the toolbar";

    // The index is the position in the bar's list, counted from zero. This tab was made with the
    // number 2, yet index 1 is expected.
    auto* second = objc_cast<UIView>(tabs[1]->valueForKey("_view").get());
    ASSERT_NE(second, nullptr);
    tapView(second);
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(recorded[1].cmd, "ios.selectionItem.select");
    EXPECT_EQ(recorded[1].params.value("index", -1), 1);
    EXPECT_EQ(tabBar->selectedItem(), tabs[1].get());

    // The real tap already fired the target, so the replay is measured against the count reached
    // so far.
    int fired = target->fired;
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_EQ(target->fired, fired + 1);
    // Selects the first tab again; otherwise the second would still be selected from the tap and
    // the replay would prove nothing.
    tabBar->setSelectedItem(tabs[0].get());
    EXPECT_TRUE(succeeded(replay(recorded[1])));
    EXPECT_EQ(tabBar->selectedItem(), tabs[1].get());
}

// A bar button the bar no longer lists matches no item: nothing is recorded,
// not an index past the last item, and the fallback does not replay it.
TEST_F(TouchTranslatorsTest, ABarTouchOnNoItemsViewRecordsNothing)
{
    struct Case {
        const char* name;
        // Adds a bar with one item and answers the item.
        std::function<Ref<NSObject>()> addBarWithItem;
        std::function<void()> dropItems;
    };
    // Kept outside the cases because both functions of a case use the same bar: one fills the
    // variable and the other empties that bar. The third reference lets the loop treat either kind
    // alike.
    Ref<UIToolbar> toolbar;
    Ref<UITabBar> tabBar;
    Ref<UIView> bar;
    const Case cases[] = {
        { "toolbar",
            [&] {
                toolbar = add<UIToolbar>(CGRectMake(0, 470, 320, 44));
                bar = toolbar;
                auto item = make<UIBarButtonItem>("One", UIBarButtonItemStylePlain, target.get(), "fire:"_sel);
                toolbar->setItems({ item });
                return Ref<NSObject>(item);
            },
            [&] { toolbar->setItems({}); } },
        { "tab bar",
            [&] {
                tabBar = add<UITabBar>(CGRectMake(0, 519, 320, 49));
                bar = tabBar;
                auto item = make<UITabBarItem>("First", 1);
                tabBar->setItems({ item });
                return Ref<NSObject>(item);
            },
            [&] { tabBar->setItems({}); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        Ref<NSObject> item = c.addBarWithItem();
        window->layoutIfNeeded();
        // The item holds its view weakly; the test keeps it past the bar.
        Ref<UIView> shown(objc_cast<UIView>(item->valueForKey("_view").get()));
        ASSERT_NE(shown, nullptr);
        // The button stays, but the bar no longer lists its item.
        c.dropItems();
        // Emptying the list may have taken the view out of the bar. It is put back so that the tap
        // still lands on a view inside the bar, but one that matches no listed item.
        if (!shown->superview())
            bar->addSubview(shown.get());
        tapView(shown.get());
        EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());
        // Takes the bar away so that the next case starts without it in the window.
        bar->removeFromSuperview();
    }
}

// The bar's query is made when its button's touch ends. A bar that has none
// by then records nothing, and its translator still takes the offer, so the
// fallback does not replay the touch on the button's own query.
TEST_F(TouchTranslatorsTest, ABarWithoutAQueryRecordsNothingButKeepsTheOffer)
{
    struct Case {
        const char* name;
        // This translator is called directly, not through the service's priority groups, so its
        // answer to the offer can be checked by itself.
        Ref<BVTranslator> translator;
        // Adds a bar with one item and answers the item's view.
        std::function<Ref<UIView>()> addBar;
    };
    Ref<UIView> bar;
    const Case cases[] = {
        { "toolbar", make<UIToolbarTranslator>(),
            [&] {
                auto toolbar = add<UIToolbar>(CGRectMake(0, 470, 320, 44));
                auto item = make<UIBarButtonItem>("One", UIBarButtonItemStylePlain, target.get(), "fire:"_sel);
                toolbar->setItems({ item });
                bar = toolbar;
                window->layoutIfNeeded();
                return Ref<UIView>(objc_cast<UIView>(item->valueForKey("_view").get()));
            } },
        { "tab bar", make<UITabBarTranslator>(),
            [&] {
                auto tabBar = add<UITabBar>(CGRectMake(0, 519, 320, 49));
                auto item = make<UITabBarItem>("First", 1);
                tabBar->setItems({ item });
                bar = tabBar;
                window->layoutIfNeeded();
                return Ref<UIView>(objc_cast<UIView>(item->valueForKey("_view").get()));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Finished commands are handed to the delegate. With the service in that place they reach
        // the recorded list as they do in normal use.
        c.translator->setDelegate(hub()->translationService());
        for (bool barShown : { true, false }) {
            SCOPED_TRACE(barShown ? "bar in the window" : "bar gone");
            recorded.clear();
            Ref<UIView> button = c.addBar();
            ASSERT_NE(button, nullptr);
            // The finger's sequence, made while the bar is shown.
            Ref<UITouch> finger = uikit_test::makeTouch(window.get(), centerOf(button.get()));
            UIEvent* event = UIApplication::sharedApplication()->touchesEvent();
            // Builds the sequence without sending anything: the application's touch event is
            // filled with one began touch, the sequence is made from it, and the same touch is
            // then marked as ended. An actual send would offer the touch to the hub's own
            // translators as well.
            event->clearTouches();
            event->addTouch(finger.get(), false);
            auto sequence = make<BVTouchesEvent>(event, button.get());
            finger->setPhase(UITouchPhaseEnded);
            ASSERT_TRUE(sequence->updateWithEvent(event));
            // The event belongs to the application and outlives this pass, so the finger is taken
            // out of it again.
            event->clearTouches();
            ASSERT_TRUE(sequence->element()->query());
            // The order matters: the sequence already has the button's query, made while the bar
            // was shown. Only the bar's own query, needed at the offer below, is lost by removing
            // the bar now.
            if (!barShown)
                bar->removeFromSuperview();

            // The answer is true with and without the bar; only the number of commands differs,
            // one against none. A false here would pass the touch on to later translators.
            EXPECT_TRUE(c.translator->translateEvent(sequence.get(), BVEventOrderBeforeDispatch));
            EXPECT_EQ(commands().size(), barShown ? 1u : 0u) << testing::PrintToString(commands());
            bar->removeFromSuperview();
        }
    }
}

TEST_F(TouchTranslatorsTest, APageControlTapCountsItsHalvesWidenedAboveAndBelow)
{
    // The control covers x 60 to 260 and y 300 to 330, so its halves meet at x 160. A touch at x
    // 100 is in the left half and one at x 220 in the right.
    auto pages = add<UIPageControl>(CGRectMake(60, 300, 200, 30));
    pages->setNumberOfPages(3);
    struct Case {
        const char* name;
        CGPoint start;
        CGPoint lift;
        std::vector<std::string> expected;
        // Compared only when something was recorded, so the 0 of the last case is never looked at.
        long type;
    };
    for (const Case& c : {
             Case { "left half", CGPointMake(100, 315), CGPointMake(100, 315), { "ios.tap" }, 2 },
             Case { "right half, lifted 30 above", CGPointMake(220, 315), CGPointMake(220, 270), { "ios.tap" }, 3 },
             Case { "right half, lifted 70 above", CGPointMake(220, 315), CGPointMake(220, 230), {}, 0 },
         }) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        // Start and lift share their x, so only the height decides: y 270 is 30 above the top edge
        // and still counts, while y 230 is 70 above and gives no command.
        uikit_test::drag(window.get(), c.start, c.lift, 3, 0.02);
        ASSERT_EQ(commands(), c.expected);
        if (!recorded.empty()) {
            EXPECT_EQ(recorded[0].params.value("tapType", -1), c.type);
        }
    }
}

}
