/*
 * Checks how BVTranslation turns application events into offers to its translators, and how
 * finished commands are delivered. A touch sequence is offered when it begins, when it ends, and
 * again after a pause; a custom event is offered once, group by group in rising priority, until a
 * translator answers yes. The fixture places a recording translator at priority 1000 and feeds the
 * application's events to its own service. Recording starts switched off, so a test calls
 * generateDescriptors(true) before it expects offers. The last two tests work on event objects
 * directly, without the service.
 */
#include "BVRecordingTestSupport.h"

#include "BVAnnotation.h"
#include "BVTapDescriptor.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSTimer.h"
#include "UIButton.h"

#include <gtest/gtest.h>

#include <thread>

using namespace bv_recording_test;
using uikit_test::makeTouch;
using uikit_test::move;
using uikit_test::send;

namespace {

// The part of an offer that is the same on every run. Time and event object are left out, so that
// whole lists can be compared with one check.
struct Seen {
    int32_t subtype;
    NSUInteger order;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const std::vector<Offer>& offers)
{
    std::vector<Seen> list;
    for (const Offer& offer : offers)
        list.push_back({ offer.subtype, offer.order });
    return list;
}

// The began event is offered only before dispatch, order 0, while the ended event is offered
// before it and again after it, order 1.
const std::vector<Seen> kThreeOffers = { { BVEventSubtypeTouchesBegan, 0 }, { BVEventSubtypeTouchesEnded, 0 }, { BVEventSubtypeTouchesEnded, 1 } };

class RecordingServiceTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        button = make<UIButton>(CGRectMake(20, 100, 200, 60));
        window->addSubview(button.get());
        translation->addTranslators(NSArray::arrayWithObjects({ recorder }).get(), 1000);
        // The observer names this service as the sender, so announcements from any other service
        // are not counted.
        touchesObserver = NSNotificationCenter::defaultCenter()->addObserverForName(BVAnnotation::touchesEventDetectedNotification,
            translation.get(), nullptr, [this](NSNotification*) { ++touchesNotifications; });
    }
    void TearDown() override
    {
        // The block holds a pointer to the fixture, so it must be gone before the fixture is
        // destroyed.
        NSNotificationCenter::defaultCenter()->removeObserver(touchesObserver.get());
        UIKitTest::TearDown();
    }

    Ref<BVTranslation> translation = make<BVTranslation>();
    Ref<BVTestRecordingTranslator> recorder = make<BVTestRecordingTranslator>();
    // Must stay declared after the service. Members are built in order of declaration and
    // destroyed in reverse, so the service exists for as long as the intake points to it.
    ScopedApplicationIntake intake { translation.get() };
    Ref<UIButton> button;
    Ref<NSObject> touchesObserver;
    int touchesNotifications { 0 };
};

TEST_F(RecordingServiceTest, TapAndDragAreOfferedBeganEndedAndAfterThePause)
{
    translation->generateDescriptors(true);
    using Gesture = void (*)(UIWindow*);
    const std::pair<const char*, Gesture> gestures[] = {
        { "tap", [](UIWindow* w) { uikit_test::tap(w, CGPointMake(100, 130)); } },
        { "drag", [](UIWindow* w) { uikit_test::drag(w, CGPointMake(100, 130), CGPointMake(150, 300), 6); } },
    };
    for (auto [name, gesture] : gestures) {
        SCOPED_TRACE(name);
        recorder->offers.clear();
        gesture(window.get());
        auto offers = recorder->translated();
        ASSERT_EQ(seen(offers), kThreeOffers);
        EXPECT_GE(offers[2].time - offers[1].time, BVTranslation::kAfterDispatchPause);
        // One event object lives through the whole sequence, and the service lets go of it after
        // the last offer.
        EXPECT_EQ(offers[0].event.get(), offers[2].event.get());
        EXPECT_EQ(offers[0].event->view(), button.get());
        ASSERT_NE(offers[0].event->element(), nullptr);
        EXPECT_EQ(translation->activeTouchesEvent(), nullptr);
    }
    // The list still holds the drag, the last gesture of the loop. Even its first offer shows all
    // snapshots, because the event kept growing after it was offered.
    auto* drag = static_cast<BVTouchesEvent*>(recorder->translated()[0].event.get());
    EXPECT_EQ(drag->touchesEventInfos()->count(), 7u) << "one snapshot per event, the moved ones included";
}

TEST_F(RecordingServiceTest, RecordingOffOffersNothingButStillAnnouncesTouches)
{
    ScopedLogCapture logs;
    uikit_test::tap(window.get(), CGPointMake(100, 130));
    EXPECT_TRUE(recorder->offers.empty());
    EXPECT_EQ(touchesNotifications, 2) << "began and ended, before dispatch only";
    EXPECT_TRUE(logs.lines().empty());

    auto motion = make<UIEvent>();
    motion->setType(UIEventTypeMotion);
    // Recording is on now, so the lack of offers is due to the kind of event and not to the
    // switch.
    translation->generateDescriptors(true);
    translation->reportApplicationEvent(motion.get(), BVEventOrderBeforeDispatch);
    EXPECT_EQ(touchesNotifications, 2) << "an event of another kind is ignored";
    EXPECT_TRUE(recorder->offers.empty());
}

TEST_F(RecordingServiceTest, SwitchingLogsOnlyOnAChangeAndWorksFromAnotherThread)
{
    ScopedLogCapture logs;
    std::thread commandThread([&] { translation->generateDescriptors(true); });
    // Keeps this thread's loop turning until the switch shows, and joins only then. Joining first
    // would block this thread, and anything the switch handed over to it could not run.
    spinUntil([&] { return translation->isTranslating(); });
    commandThread.join();
    // Four calls but only two changes: switching on twice and off twice leaves one line for each
    // direction.
    translation->generateDescriptors(true);
    translation->generateDescriptors(false);
    translation->generateDescriptors(false);
    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "Brevant: Recording enabled...", "Brevant: Recording disabled..." }));
}

TEST_F(RecordingServiceTest, FirstYesWinsAcrossGroupsAndLaterTranslatorsAreTold)
{
    auto early = make<BVTestRecordingTranslator>();
    auto winner = make<BVTestRecordingTranslator>();
    auto late = make<BVTestRecordingTranslator>();
    winner->answer = true;
    // Taken priority 1000: this group lands at 999 and is offered first.
    translation->addTranslators(NSArray::arrayWithObjects({ early, winner }).get(), 1000);
    translation->addTranslators(NSArray::arrayWithObjects({ late }).get(), 2000);
    // A null list adds no group, so 5 is missing from the keys below.
    translation->addTranslators(nullptr, 5);
    EXPECT_EQ(translation->sortedTranslatorGroupPriorityKeys(), (std::vector<long> { 999, 1000, 2000 }));
    EXPECT_EQ(late->delegate(), translation.get()) << "a translator may deliver before its first offer";

    translation->generateDescriptors(true);
    ScopedLogCapture logs;
    auto event = make<BVEvent>(BVEventTypeResponder, BVEventSubtypeBecomeFirstResponder);
    // Custom events carry order 2 and get a single offer, with no second one after a pause.
    translation->reportCustomEvent(event.get());

    auto kinds = [](BVTestRecordingTranslator* t) {
        std::vector<std::pair<std::string, NSUInteger>> list;
        for (auto& offer : t->offers)
            list.emplace_back(offer.kind, offer.order);
        return list;
    };
    using Kinds = std::vector<std::pair<std::string, NSUInteger>>;
    EXPECT_EQ(kinds(early.get()), (Kinds { { "translate", 2 } }));
    EXPECT_EQ(kinds(winner.get()), (Kinds { { "translate", 2 } }));
    // Once the winner has said yes, translators in later groups are no longer asked but told
    // through the "post" call, so each of them still hears of the event once.
    EXPECT_EQ(kinds(recorder.get()), (Kinds { { "post", 2 } }));
    EXPECT_EQ(kinds(late.get()), (Kinds { { "post", 2 } }));
    EXPECT_EQ(late->delegate(), translation.get());
    EXPECT_TRUE(logs.lines().empty());

    // With no yes from anyone the event goes through all the groups, and the service logs that it
    // was not handled.
    winner->answer = false;
    translation->reportCustomEvent(event.get());
    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "Brevant: No translators handled the event." }));
}

// A touches event that arrives during the pause after a sequence ended joins
// it; the nested pass offers and drops it, and the outer pass offers nothing.
TEST_F(RecordingServiceTest, TouchesDuringThePauseJoinTheFinishedSequence)
{
    translation->generateDescriptors(true);
    // Declared outside the block, so the check after the tap can tell whether the timer fired at
    // all.
    Ref<UITouch> late;
    // The tap returns only after the pause, and the run loop turns meanwhile. The timer therefore
    // fires inside the tap's own call, and its touch is sent while the first sequence is still
    // waiting.
    auto timer = NSTimer::scheduledTimerWithTimeInterval(0.05, false, [&](NSTimer*) {
        late = makeTouch(window.get(), CGPointMake(30, 400));
        move(late.get(), CGPointMake(30, 400), UITouchPhaseEnded);
        send({ late.get() });
    });
    uikit_test::tap(window.get(), CGPointMake(100, 130));
    ASSERT_NE(late, nullptr);
    auto offers = recorder->translated();
    EXPECT_EQ(seen(offers), (std::vector<Seen> { { BVEventSubtypeTouchesBegan, 0 }, { BVEventSubtypeTouchesEnded, 0 },
                                { BVEventSubtypeTouchesEnded, 0 }, { BVEventSubtypeTouchesEnded, 1 } }));
    auto* sequence = static_cast<BVTouchesEvent*>(offers.back().event.get());
    EXPECT_EQ(sequence, offers.front().event.get());
    // Two snapshots come from the tap, began and ended, and the third from the late touch, which
    // was sent only once, already ended.
    EXPECT_EQ(sequence->touchesEventInfos()->count(), 3u);
    EXPECT_EQ(translation->activeTouchesEvent(), nullptr);
}

// Recording switched on while a finger is down: the sequence first seen on
// its ending event is closed after dispatch, and the next tap is a sequence
// of its own.
TEST_F(RecordingServiceTest, ASequenceFirstSeenEndingIsClosedAndTheNextStartsAfresh)
{
    Ref<UITouch> held = makeTouch(window.get(), CGPointMake(30, 400));
    // Sent while recording is off, so the service makes no offer for the began event.
    send({ held.get() });
    translation->generateDescriptors(true);
    // A cancelled touch ends a sequence just as a lifted one does, and is offered with the ended
    // subtype.
    move(held.get(), CGPointMake(30, 400), UITouchPhaseCancelled);
    send({ held.get() });
    // Leaves time for the pause and the offer after it before the list is read.
    uikit_test::spin(0.2);
    EXPECT_EQ(seen(recorder->translated()), (std::vector<Seen> { { BVEventSubtypeTouchesEnded, 0 }, { BVEventSubtypeTouchesEnded, 1 } }));
    EXPECT_EQ(translation->activeTouchesEvent(), nullptr);

    recorder->offers.clear();
    uikit_test::tap(window.get(), CGPointMake(100, 130));
    auto offers = recorder->translated();
    ASSERT_EQ(seen(offers), kThreeOffers);
    EXPECT_EQ(offers[0].event->view(), button.get());
}

TEST_F(RecordingServiceTest, DeliveryPostsTheCommandAndItsElement)
{
    std::vector<Ref<NSDictionary>> posted;
    auto observer = NSNotificationCenter::defaultCenter()->addObserverForName(BVDescriptorGeneratedNotificationName, translation.get(),
        nullptr, [&](NSNotification* note) { posted.emplace_back(note->userInfo()); });
    auto descriptor = make<BVTapDescriptor>();
    auto element = BVElement::elementWithView(button.get());
    ScopedLogCapture logs;
    // Delivery does not depend on recording being on.
    recorder->setDelegate(translation.get());
    recorder->descriptorGenerated(descriptor.get(), element.get());
    // Three deliveries, two posts: a command without an element is posted alone, while an element
    // without a command is neither posted nor logged.
    recorder->descriptorGenerated(descriptor.get(), nullptr);
    recorder->descriptorGenerated(nullptr, element.get());
    // Removed before the checks, because a failed ASSERT leaves the function and the block writes
    // into a local list.
    NSNotificationCenter::defaultCenter()->removeObserver(observer.get());

    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0]->objectForKey("descriptor"), descriptor.get());
    // The element travels under the key "event", not under a key of its own name.
    EXPECT_EQ(posted[0]->objectForKey("event"), element.get());
    EXPECT_EQ(posted[1]->count(), 1u) << "no element: the command alone";
    EXPECT_EQ(posted[1]->objectForKey("descriptor"), descriptor.get());
    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "Event Translated: ios.tap", "Event Translated: ios.tap" }));
}

TEST_F(RecordingServiceTest, ADelegateThatDoesNotAdoptTheProtocolIsRefused)
{
    int posts = 0;
    // No sender is named, so a post from anywhere would be counted.
    auto observer = NSNotificationCenter::defaultCenter()->addObserverForName(BVDescriptorGeneratedNotificationName, nullptr,
        nullptr, [&](NSNotification*) { ++posts; });
    auto stranger = make<BVTestRecordingTranslator>();
    recorder->setDelegate(stranger.get());
    // Adding the recorder in the set-up had made the service its delegate. Null here shows that a
    // refused delegate does not leave the earlier one in place.
    EXPECT_EQ(recorder->delegate(), nullptr);
    recorder->descriptorGenerated(make<BVTapDescriptor>().get(), BVElement::elementWithView(button.get()).get());
    NSNotificationCenter::defaultCenter()->removeObserver(observer.get());
    EXPECT_EQ(posts, 0);
}

TEST(RecordingEventTest, DescriptionsNameKnownValuesAndNumberTheRest)
{
    // The third case shows that a subtype can have a constant and still be printed as a number:
    // the collection one appears as 10. Values without a constant, such as 7 and -1, are printed
    // as they are.
    const std::pair<Ref<BVEvent>, const char*> cases[] = {
        { make<BVEvent>(), "<BVEvent type=BVEventTypeUnknown subtype=BVEventSubtypeNone>" },
        { make<BVEvent>(BVEventTypeTable, BVEventSubtypeTableDidSelectRowAtIndexPath),
            "<BVEvent type=BVEventTypeTable subtype=BVEventSubtypeTableDidSelectRowAtIndexPath>" },
        { make<BVEvent>(BVEventTypeHtmlSelectionChanged, BVEventSubtypeCollectionDidEndScrolling),
            "<BVEvent type=BVEventTypeHtmlSelectionChanged subtype=10>" },
        { make<BVEvent>(7, -1), "<BVEvent type=7 subtype=-1>" },
    };
    for (const auto& [event, text] : cases)
        EXPECT_EQ(event->description(), text);
    auto plain = make<BVEvent>();
    EXPECT_EQ(plain->view(), nullptr);
    EXPECT_EQ(plain->element(), nullptr);
}

TEST_F(RecordingServiceTest, ASequenceEndsOnlyWhenEveryTouchHasEnded)
{
    Ref<UITouch> first = makeTouch(window.get(), CGPointMake(50, 130));
    Ref<UITouch> second = makeTouch(window.get(), CGPointMake(150, 130));
    UIEvent* event = UIApplication::sharedApplication()->touchesEvent();
    // Sets both phases and rebuilds the application's touch event from empty, so that each step
    // holds exactly these two touches.
    auto fill = [&](UITouchPhase a, UITouchPhase b) {
        first->setPhase(a);
        second->setPhase(b);
        event->clearTouches();
        event->addTouch(first.get(), false);
        event->addTouch(second.get(), false);
    };
    fill(UITouchPhaseBegan, UITouchPhaseBegan);
    auto sequence = make<BVTouchesEvent>(event, button.get());
    EXPECT_EQ(sequence->subtype(), BVEventSubtypeTouchesBegan);
    // In the second step one finger has lifted while the other rests, and the sequence goes on. It
    // ends in the third, where one touch is ended and the other cancelled.
    const std::tuple<UITouchPhase, UITouchPhase, bool> steps[] = {
        { UITouchPhaseMoved, UITouchPhaseStationary, false },
        { UITouchPhaseEnded, UITouchPhaseStationary, false },
        { UITouchPhaseEnded, UITouchPhaseCancelled, true },
    };
    for (auto [a, b, ends] : steps) {
        fill(a, b);
        EXPECT_EQ(sequence->updateWithEvent(event), ends);
    }
    EXPECT_EQ(sequence->subtype(), BVEventSubtypeTouchesEnded);
    // Making the sequence takes the first snapshot and each of the three updates adds one, also
    // those that do not end it.
    EXPECT_EQ(sequence->touchesEventInfos()->count(), 4u);
    // The event is shared by the whole application, so the touches are not left in it for a later
    // test.
    event->clearTouches();
}

}
