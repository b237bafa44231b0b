/*
 * Exercises the delegate hooks, and the method hook mechanism they build on, by sending views and
 * delegates real runtime messages and comparing the exact order of what ran. Delegate methods,
 * hooks and a translator listening to the recorder append lines to one shared journal, so an
 * "offer" line ahead of a "delegate" line proves that the recorder was asked first. The fixture
 * empties that journal and the kept events before a test and then turns descriptor generation on.
 * An installed hook outlives its test, so several scenarios have delegate classes of their own,
 * and the order of setDelegate calls is often part of what is tested.
 */
#include "BVRecordingTestSupport.h"

#include "BVCollectionEvent.h"
#include "BVDelegateHooks.h"
#include "BVMethodHook.h"
#include "BVPickerValueChangedEvent.h"
#include "BVTableEvent.h"
#include "BVTextEvent.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "FreshProcess.h"
#include "MessageSend.h"
#include "MessageSendSuper.h"
#include "NSLog.h"
#include "NSObject+BVExtend.h"
#include "UIResponder+BVExtend.h"
#include "UIScrollView.h"
#include "UISearchBar.h"
#include "UITableViewDummyDelegate.h"
#include "UITextField.h"
#include "UITextFieldDummyDelegate.h"
#include "UITextView.h"
#include "UIViewController.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

using namespace bv_recording_test;

namespace {

// What happened, in order: offers to the recorder and delegate calls.
std::vector<std::string> s_journal;

// Appends without a lock, so whatever writes to the journal has to stay on the test's thread.
void note(std::string line)
{
    s_journal.push_back(std::move(line));
}

// Listens to the events offered to the recorder without taking part in the recording: it keeps
// them for inspection and declines them.
class BVTestJournalTranslator : public BVTranslator {
    OBJC_CLASS(BVTestJournalTranslator, BVTranslator)
public:
    BVTestJournalTranslator() = default;
    bool translateEvent(BVEvent* event, NSUInteger order) override
    {
        // An event offered under another order is passed over, so one event leaves one journal
        // line.
        if (order == BVEventOrderCustom) {
            events.emplace_back(event);
            // Type and subtype are written as numbers: selecting a table row gives "offer 5/5",
            // selecting a collection item "offer 6/8".
            note("offer " + std::to_string(event->type()) + "/" + std::to_string(event->subtype()));
        }
        // False for the kept events as well, so the translator never claims to have translated
        // one.
        return false;
    }
    // Strong references, so a test can examine an event after the hook that offered it has
    // returned. SetUp empties the list.
    std::vector<Ref<BVEvent>> events;
};
OBJC_IMPLEMENT_CLASS(BVTestJournalTranslator)

// Stand-ins for the UIKit views whose delegates are hooked: they keep a
// delegate set through `setDelegate:` and send it what the real view would.
class BVTestDelegatingView : public UIView {
    OBJC_CLASS(BVTestDelegatingView, UIView)
public:
    using UIView::UIView;
    // Null once the delegate is gone. The strong reference taken here ends with the call, so the
    // caller must hold the delegate itself, as the tests do with their local references.
    NSObject* delegate() const { return m_delegate.lock().get(); }
    // Sends the message through the runtime, because a hook replaces the method registered for the
    // selector. Calling setDelegateImpl directly would go past the hook.
    void setDelegate(NSObject* delegate) { msgSend(this, "setDelegate:"_sel, delegate); }
    // The view's own implementation, which a hook must still reach. Tests read delegate() after
    // setting to see that it ran.
    void setDelegateImpl(NSObject* delegate) { m_delegate = delegate; }
    // Sends the delegate one of its methods with this view as the first argument. Without a
    // delegate, or if it lacks the method, the answer is R(true): yes for a bool, and simply
    // nothing for the default void.
    template<typename R = void, typename... A>
    R tell(const char* selector, A... args)
    {
        // Held strongly for the whole send, so the delegate cannot disappear while its method
        // runs.
        Ref<NSObject> delegate = m_delegate.lock();
        SEL sel = sel_registerName(selector);
        if (!delegate || !delegate->respondsToSelector(sel))
            return R(true);
        return msgSend<R>(delegate.get(), sel, static_cast<NSObject*>(this), args...);
    }
    // Registering the setter under its selector gives the runtime an entry that can be hooked. The
    // picker view below registers none and inherits this one.
    static void describe(objc::ClassBuilder<BVTestDelegatingView>& b)
    {
        b.method<&BVTestDelegatingView::setDelegateImpl>("setDelegate:");
    }

private:
    // Weak, so the view does not keep its delegate alive and there is no cycle if the delegate
    // owns the view.
    WeakPtr<NSObject> m_delegate;
};
OBJC_IMPLEMENT_CLASS(BVTestDelegatingView)

class BVTestPickerView : public BVTestDelegatingView {
    // A class of its own gives installOnViewClass something to register as a picker, apart from
    // the general view above.
    OBJC_CLASS(BVTestPickerView, BVTestDelegatingView)
public:
    using BVTestDelegatingView::BVTestDelegatingView;
};
OBJC_IMPLEMENT_CLASS(BVTestPickerView)

// Lists: scroll views that answer their visible index paths.
class BVTestTableView : public UIScrollView {
    OBJC_CLASS(BVTestTableView, UIScrollView)
public:
    using UIScrollView::UIScrollView;
    Ref<NSArray> indexPathsForVisibleRows() const { return NSArray::arrayWithObjects(visible); }
    // Sends the selection without asking whether the delegate responds. The delegate therefore
    // needs the method, either its own or one added by the hook, and the test with a bare delegate
    // relies on the latter.
    void select(NSIndexPath* path)
    {
        // Without a delegate nothing is sent. The local reference keeps the delegate alive during
        // the send.
        if (Ref<NSObject> d = Ref<NSObject>(delegate()))
            msgSend(d.get(), "tableView:didSelectRowAtIndexPath:"_sel, static_cast<NSObject*>(this), static_cast<NSObject*>(path));
    }
    static void describe(objc::ClassBuilder<BVTestTableView>& b) { b.method<&BVTestTableView::indexPathsForVisibleRows>("indexPathsForVisibleRows"); }
    // Filled by the test and returned as it stands. Scrolling does not change it, so the expected
    // first row does not depend on the distance dragged.
    std::vector<Ref<NSObject>> visible;
};
OBJC_IMPLEMENT_CLASS(BVTestTableView)

class BVTestCollectionView : public UIScrollView {
    OBJC_CLASS(BVTestCollectionView, UIScrollView)
public:
    using UIScrollView::UIScrollView;
    Ref<NSArray> indexPathsForVisibleItems() const { return NSArray::arrayWithObjects(visible); }
    // The collection's counterpart of the table's select, with the same need for a delegate that
    // has the method.
    void select(NSIndexPath* path)
    {
        if (Ref<NSObject> d = Ref<NSObject>(delegate()))
            msgSend(d.get(), "collectionView:didSelectItemAtIndexPath:"_sel, static_cast<NSObject*>(this), static_cast<NSObject*>(path));
    }
    static void describe(objc::ClassBuilder<BVTestCollectionView>& b)
    {
        b.method<&BVTestCollectionView::indexPathsForVisibleItems>("indexPathsForVisibleItems");
    }
    std::vector<Ref<NSObject>> visible;
};
OBJC_IMPLEMENT_CLASS(BVTestCollectionView)

// A delegate of every kind that writes its calls into the journal.
class BVTestJournalDelegate : public NSObject {
    OBJC_CLASS(BVTestJournalDelegate, NSObject)
public:
    BVTestJournalDelegate() = default;
    void didSelectRow(NSObject*, NSObject*) { note("delegate select"); }
    void didSelectItem(NSObject*, NSObject*) { note("delegate item"); }
    void willBeginDragging(NSObject*) { note("delegate willBeginDragging"); }
    // The flag becomes part of the line, so the journal tells a drag that stops at once from one
    // whose stop comes later, at didEndDecelerating.
    void didEndDragging(NSObject*, bool decelerate) { note(decelerate ? "delegate didEndDragging decelerating" : "delegate didEndDragging"); }
    void didEndDecelerating(NSObject*) { note("delegate didEndDecelerating"); }
    void textViewDidChange(NSObject*) { note("delegate textViewDidChange"); }
    // Writes its line before answering, so a refused change shows in the journal too. The answer
    // is read from allowTyping at the time of the call.
    bool shouldChange(NSObject*, NSRange, NSObject* text)
    {
        note("delegate shouldChange " + objc_cast<NSString>(text)->UTF8String());
        return allowTyping;
    }
    void pickerSelect(NSObject*, long row, long component) { note("delegate picker " + std::to_string(row) + "," + std::to_string(component)); }
    void searchChange(NSObject*, NSObject*) { note("delegate search"); }
    // With these selectors registered, a hook finds an existing method for each one and has
    // nothing to add to the class.
    static void describe(objc::ClassBuilder<BVTestJournalDelegate>& b)
    {
        b.method<&BVTestJournalDelegate::didSelectRow>("tableView:didSelectRowAtIndexPath:");
        b.method<&BVTestJournalDelegate::didSelectItem>("collectionView:didSelectItemAtIndexPath:");
        b.method<&BVTestJournalDelegate::willBeginDragging>("scrollViewWillBeginDragging:");
        b.method<&BVTestJournalDelegate::didEndDragging>("scrollViewDidEndDragging:willDecelerate:");
        b.method<&BVTestJournalDelegate::didEndDecelerating>("scrollViewDidEndDecelerating:");
        b.method<&BVTestJournalDelegate::textViewDidChange>("textViewDidChange:");
        b.method<&BVTestJournalDelegate::shouldChange>("textField:shouldChangeCharactersInRange:replacementString:");
        b.method<&BVTestJournalDelegate::pickerSelect>("pickerView:didSelectRow:inComponent:");
        b.method<&BVTestJournalDelegate::searchChange>("searchBar:textDidChange:");
    }
    bool allowTyping { true };
};
OBJC_IMPLEMENT_CLASS(BVTestJournalDelegate)

// A delegate without any of the methods.
class BVTestBareDelegate : public NSObject {
    // Makes the hooks take the path that adds missing methods. What is added belongs to the class,
    // so later instances have it from the start.
    OBJC_CLASS(BVTestBareDelegate, NSObject)
public:
    BVTestBareDelegate() = default;
};
OBJC_IMPLEMENT_CLASS(BVTestBareDelegate)

// A screen's base delegate and a subclass whose selection sends to super, as
// `[super tableView:didSelectRowAtIndexPath:]` does.
class BVTestBaseListDelegate : public NSObject {
    OBJC_CLASS(BVTestBaseListDelegate, NSObject)
public:
    BVTestBaseListDelegate() = default;
    void baseSelect(NSObject*, NSObject*) { note("base select"); }
    static void describe(objc::ClassBuilder<BVTestBaseListDelegate>& b)
    {
        b.method<&BVTestBaseListDelegate::baseSelect>("tableView:didSelectRowAtIndexPath:");
    }
};
OBJC_IMPLEMENT_CLASS(BVTestBaseListDelegate)

class BVTestScreenListDelegate : public BVTestBaseListDelegate {
    OBJC_CLASS(BVTestScreenListDelegate, BVTestBaseListDelegate)
public:
    BVTestScreenListDelegate() = default;
    // Notes itself before sending to super, so the journal must show "screen select" ahead of
    // "base select".
    void screenSelect(NSObject* table, NSObject* path)
    {
        note("screen select");
        // The lookup starts at the named superclass. An ordinary send would find this method again
        // and never end.
        msgSendSuper(this, BVTestBaseListDelegate::staticClass(), "tableView:didSelectRowAtIndexPath:"_sel, table, path);
    }
    static void describe(objc::ClassBuilder<BVTestScreenListDelegate>& b)
    {
        b.method<&BVTestScreenListDelegate::screenSelect>("tableView:didSelectRowAtIndexPath:");
    }
};
OBJC_IMPLEMENT_CLASS(BVTestScreenListDelegate)

// Serves a table and a collection.
class BVTestSharedListDelegate : public BVTestJournalDelegate {
    // Declares no methods, so what a hook finds on this class is inherited from the journal
    // delegate.
    OBJC_CLASS(BVTestSharedListDelegate, BVTestJournalDelegate)
public:
    BVTestSharedListDelegate() = default;
};
OBJC_IMPLEMENT_CLASS(BVTestSharedListDelegate)

// A table's delegate whose subclass, without list methods of its own, then
// serves a collection.
class BVTestTableScrollDelegate : public NSObject {
    OBJC_CLASS(BVTestTableScrollDelegate, NSObject)
public:
    BVTestTableScrollDelegate() = default;
    void didSelectRow(NSObject*, NSObject*) { note("delegate select"); }
    void willBeginDragging(NSObject*) { note("delegate willBeginDragging"); }
    // Leaves the deceleration flag out, so its line reads the same whether or not the list glides
    // on.
    void didEndDragging(NSObject*, bool) { note("delegate didEndDragging"); }
    void didEndDecelerating(NSObject*) { note("delegate didEndDecelerating"); }
    static void describe(objc::ClassBuilder<BVTestTableScrollDelegate>& b)
    {
        b.method<&BVTestTableScrollDelegate::didSelectRow>("tableView:didSelectRowAtIndexPath:");
        b.method<&BVTestTableScrollDelegate::willBeginDragging>("scrollViewWillBeginDragging:");
        b.method<&BVTestTableScrollDelegate::didEndDragging>("scrollViewDidEndDragging:willDecelerate:");
        b.method<&BVTestTableScrollDelegate::didEndDecelerating>("scrollViewDidEndDecelerating:");
    }
};
OBJC_IMPLEMENT_CLASS(BVTestTableScrollDelegate)

class BVTestCollectionScrollDelegate : public BVTestTableScrollDelegate {
    // Has no method for selecting an item, own or inherited, and gets its scroll methods from the
    // table delegate. The hooks for a collection therefore have to work through the superclass's
    // entries.
    OBJC_CLASS(BVTestCollectionScrollDelegate, BVTestTableScrollDelegate)
public:
    BVTestCollectionScrollDelegate() = default;
};
OBJC_IMPLEMENT_CLASS(BVTestCollectionScrollDelegate)

// Types capitals only: a small letter is refused and its capital inserted
// in its place, which asks the delegate again from inside its own method.
class BVTestCapitalizingDelegate : public NSObject {
    OBJC_CLASS(BVTestCapitalizingDelegate, NSObject)
public:
    BVTestCapitalizingDelegate() = default;
    // For "a" the outer call notes it and inserts "A" through the field, which asks this method
    // again. The inner call answers true and the field takes "A". The outer call then answers
    // false, so "a" itself is never added.
    bool shouldChange(NSObject* field, NSRange, NSObject* text)
    {
        std::string typed = objc_cast<NSString>(text)->UTF8String();
        note("delegate shouldChange " + typed);
        // Lets through whatever is not a single small letter, which ends the recursion after one
        // level, as the nested call brings a capital. The size counts bytes, so a character of
        // several UTF-8 bytes passes too. The cast is needed because islower is undefined for
        // negative values.
        if (typed.size() != 1 || !std::islower(static_cast<unsigned char>(typed[0])))
            return true;
        objc_cast<UITextField>(field)->insertText(NSString::create(std::string(1, char(std::toupper(static_cast<unsigned char>(typed[0]))))).get());
        return false;
    }
    static void describe(objc::ClassBuilder<BVTestCapitalizingDelegate>& b)
    {
        b.method<&BVTestCapitalizingDelegate::shouldChange>("textField:shouldChangeCharactersInRange:replacementString:");
    }
};
OBJC_IMPLEMENT_CLASS(BVTestCapitalizingDelegate)

// A table view of the app's own, below a hooked one.
class BVTestAppTableView : public BVTestTableView {
    // Registers no methods, so its setDelegate: is the one found through BVTestTableView.
    OBJC_CLASS(BVTestAppTableView, BVTestTableView)
public:
    using BVTestTableView::BVTestTableView;
};
OBJC_IMPLEMENT_CLASS(BVTestAppTableView)

class BVTestResponderField : public UIView {
    OBJC_CLASS(BVTestResponderField, UIView)
public:
    using UIView::UIView;
    // Needed for the view to take focus at all. A plain UIView answers no, which the focus test
    // uses for its refusing view.
    bool canBecomeFirstResponder() const override { return true; }
};
OBJC_IMPLEMENT_CLASS(BVTestResponderField)

Ref<NSIndexPath> path(long section, long row)
{
    // The argument order turns round here: path takes the section first, indexPathForRow the row.
    // path(2, 4) is row 4 of section 2.
    return NSIndexPath::indexPathForRow(row, section);
}

// Both ends are included, so rows(0, 0, 9) gives ten paths. If `from` is greater than `to`, the
// list is empty.
std::vector<Ref<NSObject>> rows(long section, long from, long to)
{
    std::vector<Ref<NSObject>> list;
    for (long row = from; row <= to; ++row)
        list.push_back(path(section, row));
    return list;
}

// The translator and the view hooks are shared by all tests of the fixture, while the journal and
// the events start afresh for each.
class DelegateHooksTest : public uikit_test::UIKitTest {
protected:
    // Registers the translator and hooks the list and picker views at the first call, and returns
    // the same translator from then on.
    static BVTestJournalTranslator* journalTranslator()
    {
        // Static, so this runs once per process. A second translator would journal each offer a
        // second time.
        static const Ref<BVTestJournalTranslator> translator = [] {
            auto made = make<BVTestJournalTranslator>();
            Brevant::sharedBrevant()->translationService()->addTranslators(NSArray::arrayWithObjects({ made }).get(), -1000);
            // These classes are not UIKit's own, so their setDelegate: has to be hooked here. The
            // text field, text view and search bar are absent because the tests rely on their
            // hooks being in place already.
            const std::pair<Class*, BVDelegateViewKind> standIns[] = {
                { BVTestTableView::staticClass(), BVDelegateViewKind::Table },
                { BVTestCollectionView::staticClass(), BVDelegateViewKind::Collection },
                { BVTestPickerView::staticClass(), BVDelegateViewKind::Picker },
            };
            // The body runs once, so a failed installation is reported against the test that
            // happened to come first and not against later ones.
            for (auto [cls, kind] : standIns)
                EXPECT_TRUE(BVDelegateHooks::installOnViewClass(cls, kind));
            return made;
        }();
        return translator.get();
    }

    // The old events and journal lines go before generation is turned on, so nothing from an
    // earlier test or from the registration is counted.
    void SetUp() override
    {
        UIKitTest::SetUp();
        journalTranslator()->events.clear();
        s_journal.clear();
        // While this is off the hooks offer nothing, as the end of the first test shows.
        translation()->generateDescriptors(true);
    }
    // Generation goes off before the first responder resigns, as that focus change would otherwise
    // be offered as well. Resigning keeps the focus from leaking into the next test.
    void TearDown() override
    {
        translation()->generateDescriptors(false);
        if (UIResponder* responder = UIResponder::currentFirstResponder())
            responder->resignFirstResponder();
        UIKitTest::TearDown();
    }
    static BVTranslation* translation() { return Brevant::sharedBrevant()->translationService(); }
    std::vector<Ref<BVEvent>>& events() { return journalTranslator()->events; }

    // Makes a list 400 points high over 2000 points of content, which leaves room to scroll, and
    // reports rows 0 to 9 of section 0 as visible. Lists share one frame, so a later one lies on
    // top of an earlier one and gets its touches unless it is hidden.
    template<typename V>
    Ref<V> addList()
    {
        auto list = make<V>(CGRectMake(0, 0, 320, 400));
        list->setContentSize(CGSizeMake(320, 2000));
        list->visible = rows(0, 0, 9);
        window->addSubview(list.get());
        return list;
    }
};

TEST_F(DelegateHooksTest, EachHookReportsBeforeTheDelegatesOwnMethodRuns)
{
    auto delegate = make<BVTestJournalDelegate>();
    auto table = addList<BVTestTableView>();
    auto collection = addList<BVTestCollectionView>();
    auto textView = make<UITextView>(CGRectMake(0, 0, 100, 40));
    auto field = make<UITextField>(CGRectMake(0, 40, 100, 40));
    auto picker = make<BVTestPickerView>(CGRectMake(0, 80, 100, 40));
    auto searchBar = make<UISearchBar>(CGRectMake(0, 120, 100, 40));
    for (UIView* view : { static_cast<UIView*>(textView.get()), static_cast<UIView*>(field.get()), static_cast<UIView*>(picker.get()),
             static_cast<UIView*>(searchBar.get()) })
        window->addSubview(view);
    // Setting the delegate is what puts the hooks on its class, so all of this has to come before
    // the calls below. One object serves six kinds of view, so its class collects the hooks of
    // them all.
    table->setDelegate(delegate.get());
    collection->setDelegate(delegate.get());
    textView->setDelegate(delegate.get());
    field->setDelegate(delegate.get());
    picker->setDelegate(delegate.get());
    searchBar->setDelegate(delegate.get());
    EXPECT_EQ(table->delegate(), delegate.get()) << "the view's own setDelegate: ran";
    EXPECT_EQ(field->delegate(), delegate.get());
    EXPECT_EQ(searchBar->delegate(), delegate.get());

    table->select(path(2, 4).get());
    collection->select(path(1, 3).get());
    textView->insertText(NSString::create("t").get());
    // Setting the text does not ask the delegate, so "xy" leaves no line in the journal.
    field->setText("xy");
    field->insertText(NSString::create("a").get());
    // The return key is not typing.
    msgSend<bool>(delegate.get(), "textField:shouldChangeCharactersInRange:replacementString:"_sel, static_cast<NSObject*>(field.get()),
        NSMakeRange(3, 0), static_cast<NSObject*>(NSString::create("\n").get()));
    // Long literals, because the delegate's parameters are long and tell passes its argument types
    // on unchanged.
    picker->tell("pickerView:didSelectRow:inComponent:", 4L, 1L);
    // Unlike the text field's setText, this does reach the delegate, so it is reported.
    searchBar->setText(NSString::create("abc").get());

    // Seven delegate calls stand against six offers. The return key reaches the delegate without
    // being reported.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/5", "delegate select", "offer 6/8", "delegate item", "offer 4/0", "delegate textViewDidChange",
                             "offer 3/0", "delegate shouldChange a", "delegate shouldChange \n", "offer 4/0", "delegate picker 4,1", "offer 4/0",
                             "delegate search" }));
    // An assertion that ends the test, since the indexing below needs all six events.
    ASSERT_EQ(events().size(), 6u);
    auto* selection = objc_cast<BVTableEvent>(events()[0].get());
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->view(), table.get());
    EXPECT_EQ(selection->indexPath()->section(), 2);
    EXPECT_EQ(selection->indexPath()->row(), 4);
    // The path was built from a row, and item reads the same second index.
    EXPECT_EQ(objc_cast<BVCollectionEvent>(events()[1].get())->indexPath()->item(), 3);
    EXPECT_EQ(events()[2]->view(), textView.get());
    // The event is made before the field takes the character, so its text has to be put together:
    // "xy" already in the field and the typed "a".
    auto* typing = objc_cast<BVTextEvent>(events()[3].get());
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->text()->UTF8String(), "xya") << "the typed text at the end, the range not applied";
    EXPECT_EQ(typing->target(), field.get());
    auto* picked = objc_cast<BVPickerValueChangedEvent>(events()[4].get());
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->row(), 4);
    EXPECT_EQ(picked->component(), 1);
    EXPECT_EQ(events()[5]->view(), searchBar.get());

    // Recording off: the delegate's own methods only.
    translation()->generateDescriptors(false);
    s_journal.clear();
    table->select(path(0, 0).get());
    field->insertText(NSString::create("b").get());
    // The hooks are still installed. They pass the calls on and offer nothing.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "delegate select", "delegate shouldChange b" }));
    // "xy" was set, then "a" and "b" were typed. The return key was sent to the delegate alone, so
    // the field never received it.
    EXPECT_EQ(field->text()->UTF8String(), "xyab");
}

TEST_F(DelegateHooksTest, TheTextFieldDelegatesAnswerStillDecides)
{
    auto field = make<UITextField>(CGRectMake(0, 40, 100, 40));
    window->addSubview(field.get());
    auto refusing = make<BVTestJournalDelegate>();
    refusing->allowTyping = false;
    field->setDelegate(refusing.get());
    field->insertText(NSString::create("a").get());
    EXPECT_EQ(field->text()->UTF8String(), "");
    EXPECT_EQ(events().size(), 1u) << "reported, although the delegate then refused";

    auto bare = make<BVTestBareDelegate>();
    // Capturing has to begin before the delegate is set, as the line is logged during that call.
    ScopedLogCapture logs;
    field->setDelegate(bare.get());
    // Logged when the class is first hooked for a text field. This holds as long as no earlier
    // test in the process gives a BVTestBareDelegate to a text field.
    EXPECT_TRUE(logs.contains("UITextField delegate missing -textField:shouldChangeCharactersInRange: method ... Adding it."));
    field->insertText(NSString::create("b").get());
    field->insertText(NSString::create("c").get());
    EXPECT_EQ(field->text()->UTF8String(), "bc") << "a delegate without the method accepts every character";
    // Nothing was cleared in between: one event for the refused "a", then one each for "b" and
    // "c".
    EXPECT_EQ(events().size(), 3u);
}

// Hooks stay for the life of the process, and other tests set the dummy
// delegate, so the first installations are watched in a fresh process.
TEST_F(DelegateHooksTest, InstallingHappensOncePerClassAndNeverForNil)
{
    expectPassesInFreshProcess([this] {
        auto table = addList<BVTestTableView>();
        // Starts after the table is made, so the empty check below sees only what setDelegate
        // logs.
        ScopedLogCapture logs;
        // There is no class to hook for null, but the call still has to reach the view's own
        // setter.
        table->setDelegate(nullptr);
        EXPECT_TRUE(logs.lines().empty());
        EXPECT_EQ(table->delegate(), nullptr);

        auto bare = make<BVTestBareDelegate>();
        table->setDelegate(bare.get());
        // One line for each added method, in the order of installation, and a closing line for the
        // class. The exact comparison fails if the class was hooked before, since those lines
        // would be missing.
        EXPECT_EQ(logs.lines(), (std::vector<std::string> {
                                    "UITableView delegate missing -tableView:didSelectRowAtIndexPath: method ... Adding it.",
                                    "UIScrollView delegate missing -scrollViewWillBeginDragging: method ... Adding it.",
                                    "UIScrollView delegate missing -scrollViewDidEndDragging:willDecelerate: method ... Adding it.",
                                    "UIScrollView delegate missing -scrollViewDidEndDecelerating: method ... Adding it.",
                                    "UITableView delegate methods exchanged on BVTestBareDelegate.",
                                }));
        table->select(path(0, 1).get());
        EXPECT_EQ(events().size(), 1u) << "a selection reaches the added method and is recorded";

        logs.clear();
        // Another object of the same class: the hooks sit on the class, so there is nothing to
        // install and nothing to log, yet the delegate is still set.
        auto second = make<BVTestBareDelegate>();
        table->setDelegate(second.get());
        EXPECT_TRUE(logs.lines().empty());
        EXPECT_EQ(table->delegate(), second.get());

        auto dummy = make<UITableViewDummyDelegate>();
        table->setDelegate(dummy.get());
        // No "missing" lines this time, which shows that this class already had all four methods.
        // They are exchanged and none is added.
        EXPECT_EQ(logs.lines(), (std::vector<std::string> { "UITableView delegate methods exchanged on UITableViewDummyDelegate." }));
    });
}

// The subclass is hooked first, its superclass later; the subclass's
// selection sends to super. Each runs once and the selection is reported once.
TEST_F(DelegateHooksTest, ASuperSendFromAHookedSubclassRunsEachImplementationOnce)
{
    auto first = addList<BVTestTableView>();
    auto second = addList<BVTestTableView>();
    auto screen = make<BVTestScreenListDelegate>();
    auto base = make<BVTestBaseListDelegate>();
    // The order matters. The subclass's entry is hooked while its superclass is still untouched,
    // so the later super send arrives at an entry that was hooked afterwards.
    first->setDelegate(screen.get());
    second->setDelegate(base.get());

    first->select(path(0, 2).get());
    // The super send passes the superclass's hook as part of the same selection, so there is no
    // second offer between the two select lines.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/5", "screen select", "base select" }));
    s_journal.clear();
    second->select(path(0, 3).get());
    // Called directly, the superclass's hook does report, so its silence above came from the super
    // send alone.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/5", "base select" }));
}

TEST_F(DelegateHooksTest, ScrollStopsReportTheFirstVisibleRow)
{
    auto table = addList<BVTestTableView>();
    auto delegate = make<BVTestJournalDelegate>();
    table->setDelegate(delegate.get());
    // Section 2 is put ahead of section 1 on purpose. The first visible row must be found by
    // comparing paths, as the first array entry, section 2 row 0, would be wrong.
    auto visible = rows(2, 0, 2);
    for (auto& row : rows(1, 3, 9))
        visible.push_back(row);
    table->visible = visible;

    // Within the content, resting before the lift: the drag ends without deceleration.
    uikit_test::drag(window.get(), CGPointMake(160, 300), CGPointMake(160, 200), 5, 0.2);
    // With no deceleration the stop is offered at didEndDragging, ahead of the delegate's own
    // method.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/6", "delegate willBeginDragging", "offer 5/7", "delegate didEndDragging" }));
    ASSERT_EQ(events().size(), 2u);
    auto* stop = objc_cast<BVTableEvent>(events()[1].get());
    // Section 1 is below section 2, and 3 is its lowest visible row.
    EXPECT_EQ(stop->indexPath()->section(), 1);
    EXPECT_EQ(stop->indexPath()->row(), 3);

    // Past the top: it bounces back, and the stop comes when that ends.
    s_journal.clear();
    // The first drag left the list scrolled down. From the top again, pulling downwards goes past
    // the edge.
    table->setContentOffset(CGPointZero);
    uikit_test::drag(window.get(), CGPointMake(160, 100), CGPointMake(160, 300), 5);
    // Gives the bounce time to finish. The delegate hears of the end of deceleration only then.
    uikit_test::spin(1);
    // The end of the drag is passed on without an offer because the list is still moving. The
    // offer waits for didEndDecelerating, so one scroll gives one stop.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/6", "delegate willBeginDragging", "delegate didEndDragging decelerating", "offer 5/7",
                             "delegate didEndDecelerating" }));

    // An empty list reports nothing and still tells the delegate.
    s_journal.clear();
    // Only the reported paths are gone. The content keeps its size, so the list still scrolls and
    // calls its delegate, but there is no first row for an event to name.
    table->visible.clear();
    uikit_test::drag(window.get(), CGPointMake(160, 300), CGPointMake(160, 200), 5, 0.2);
    EXPECT_EQ(s_journal, (std::vector<std::string> { "delegate willBeginDragging", "delegate didEndDragging" }));
}

// One delegate class for a table and a collection keeps one set of scroll
// hooks instead of exchanging them back.
TEST_F(DelegateHooksTest, ADelegateOfATableAndACollectionKeepsItsScrollHooks)
{
    auto table = addList<BVTestTableView>();
    auto collection = addList<BVTestCollectionView>();
    // The collection was added last over the same frame and would take the drag. Hidden, it lets
    // the touches through to the table.
    collection->setHidden(true);
    auto delegate = make<BVTestSharedListDelegate>();
    table->setDelegate(delegate.get());
    collection->setDelegate(delegate.get());
    uikit_test::drag(window.get(), CGPointMake(160, 300), CGPointMake(160, 200), 5, 0.2);
    // The offers are of type 5, the table's, although the collection was given the delegate last:
    // the kind follows the view that scrolls.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/6", "delegate willBeginDragging", "offer 5/7", "delegate didEndDragging" }));
    s_journal.clear();
    // Keeping the scroll hooks must not cost the collection its selection hook, which is separate
    // from the table's.
    collection->select(path(0, 1).get());
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 6/8", "delegate item" }));
}

// The superclass hooked for a table first: the subclass serving a collection
// reaches the same hooks through it instead of exchanging them away.
TEST_F(DelegateHooksTest, ASubclassOfATableDelegateKeepsItsScrollHooksInACollection)
{
    auto table = addList<BVTestTableView>();
    table->setHidden(true);
    auto collection = addList<BVTestCollectionView>();
    auto tableDelegate = make<BVTestTableScrollDelegate>();
    auto collectionDelegate = make<BVTestCollectionScrollDelegate>();
    // The table's delegate has to come first. Its class holds the scroll methods, so the
    // collection's delegate then finds them inherited and already hooked.
    table->setDelegate(tableDelegate.get());
    collection->setDelegate(collectionDelegate.get());

    uikit_test::drag(window.get(), CGPointMake(160, 300), CGPointMake(160, 200), 5, 0.2);
    // 6/9 and 6/10 are the collection's counterparts of the table's 5/6 and 5/7. They come out of
    // the same inherited hooks, with the kind taken from the view.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 6/9", "delegate willBeginDragging", "offer 6/10", "delegate didEndDragging" }));
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[1]->view(), collection.get());

    s_journal.clear();
    // Swapping which list is hidden sends the same drag to the table, to show that serving the
    // collection did not disturb the superclass's hooks.
    collection->setHidden(true);
    table->setHidden(false);
    uikit_test::drag(window.get(), CGPointMake(160, 300), CGPointMake(160, 200), 5, 0.2);
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/6", "delegate willBeginDragging", "offer 5/7", "delegate didEndDragging" }));
}

// The delegate's method asks itself again through the field: a new call,
// reported and run, not a send to super.
TEST_F(DelegateHooksTest, ADelegateMethodThatAsksItselfAgainRunsBothTimes)
{
    auto field = make<UITextField>(CGRectMake(0, 40, 100, 40));
    window->addSubview(field.get());
    auto delegate = make<BVTestCapitalizingDelegate>();
    field->setDelegate(delegate.get());
    field->insertText(NSString::create("a").get());
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 3/0", "delegate shouldChange a", "offer 3/0", "delegate shouldChange A" }));
    // The inner call accepted "A" and the outer one refused "a". Had the outer answer been true,
    // the field would hold both letters.
    EXPECT_EQ(field->text()->UTF8String(), "A");
}

// The app's subclass of a hooked view class inherits its hook.
TEST_F(DelegateHooksTest, ASubclassOfAHookedViewClassUsesItsHook)
{
    // The hook on BVTestTableView is installed in there and must be in place before the subclass
    // is tried.
    journalTranslator();
    ScopedLogCapture logs;
    // An inherited hook of the same kind counts as success and logs nothing, so the single line
    // expected below comes from the next call.
    EXPECT_TRUE(BVDelegateHooks::installOnViewClass(BVTestAppTableView::staticClass(), BVDelegateViewKind::Table));
    // The inherited hook treats its views as tables, so a request for another kind is turned down.
    EXPECT_FALSE(BVDelegateHooks::installOnViewClass(BVTestAppTableView::staticClass(), BVDelegateViewKind::Collection));
    ASSERT_EQ(logs.lines().size(), 1u);
    // The message names the UIKit class of the requested kind. The class that was passed in
    // appears after the colon.
    EXPECT_TRUE(logs.lines()[0].starts_with("Error swizzling -[UICollectionView setDelegate:]: "));
    EXPECT_NE(logs.lines()[0].find("BVTestAppTableView inherits the delegate hook of another kind of view"), std::string::npos);
    auto table = addList<BVTestAppTableView>();
    auto delegate = make<BVTestTableScrollDelegate>();
    table->setDelegate(delegate.get());
    EXPECT_EQ(table->delegate(), delegate.get());
    table->select(path(0, 2).get());
    // A single offer shows that the subclass was not given a second hook on top of the inherited
    // one.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 5/5", "delegate select" }));
}

// A plain test, since choosing among index paths needs neither a window nor the recorder.
TEST(FirstVisibleRowTest, LowestSectionThenLowestRow)
{
    auto visible = rows(2, 0, 2);
    for (auto& row : rows(1, 9, 3))
        visible.push_back(row);
    visible.push_back(path(1, 5));
    visible.push_back(path(1, 3));
    // The answer is section 1 row 3, which was added last. Array order would give section 2 row 0,
    // and so would comparing rows before sections.
    auto first = BVDelegateHooks::firstVisibleRowForIndexPaths(NSArray::arrayWithObjects(visible).get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->section(), 1);
    EXPECT_EQ(first->row(), 3);
    // An empty list and a null one both give null, so a caller has to check before using the path.
    EXPECT_EQ(BVDelegateHooks::firstVisibleItemForIndexPaths(NSArray::array().get()), nullptr);
    EXPECT_EQ(BVDelegateHooks::firstVisibleItemForIndexPaths(nullptr), nullptr);
}

TEST_F(DelegateHooksTest, FocusChangesOfViewsAreReportedBeforeTheyHappen)
{
    auto field = make<BVTestResponderField>(CGRectMake(0, 0, 100, 40));
    window->addSubview(field.get());
    EXPECT_TRUE(field->becomeFirstResponder());
    // The view already has the focus, so this succeeds without an offer. The second resign below
    // is silent for the same reason: nothing changes.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_TRUE(field->resignFirstResponder());
    auto controller = make<UIViewController>();
    // A view controller is a responder but not a view, so its request leaves no line in the
    // journal.
    controller->becomeFirstResponder();
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 2/3", "offer 2/4" }));
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0]->view(), field.get());

    // A view that refuses is reported all the same.
    s_journal.clear();
    auto plain = make<UIView>(CGRectMake(0, 0, 10, 10));
    window->addSubview(plain.get());
    // This view does not override canBecomeFirstResponder, so the request fails and no focus
    // change follows the offer.
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_EQ(s_journal, (std::vector<std::string> { "offer 2/3" }));
}

// Has one entry of each sort the dump can list: an instance method, a class method, an instance
// variable and a property.
class BVTestDumpedObject : public NSObject {
    OBJC_CLASS(BVTestDumpedObject, NSObject)
public:
    BVTestDumpedObject() = default;
    void takeObject(NSObject*) { }
    static Ref<NSString> name() { return NSString::create("dumped"); }
    static void describe(objc::ClassBuilder<BVTestDumpedObject>& b)
    {
        b.method<&BVTestDumpedObject::takeObject>("takeObject:");
        b.classMethod<&BVTestDumpedObject::name>("name");
        b.ivar<&BVTestDumpedObject::m_count>("_count");
        // The property brings its getter along as an instance method, which is why the test finds
        // a "count" method that is not registered by name.
        b.property<&BVTestDumpedObject::count>("count");
    }
    long count() const { return m_count; }
    long m_count { 0 };
};
OBJC_IMPLEMENT_CLASS(BVTestDumpedObject)

TEST(ObjectDumpTest, ListsEachClassOwnEntriesUpToTheRoot)
{
    Class* cls = BVTestDumpedObject::staticClass();
    auto methods = BVExtend::bvGetInstanceMethodsForClass(cls);
    std::vector<std::string> lines;
    for (auto& line : *methods)
        lines.push_back(line->description());
    // The letters are Objective-C type encodings: v is void, q a 64-bit integer, @ an object, : a
    // selector and # a class. The first two arguments are the receiver and the selector, so
    // takeObject: shows three. Searching the lines leaves the order of the methods open.
    EXPECT_NE(std::ranges::find(lines, "(v) takeObject: ( {@} {:} {@} )"), lines.end());
    EXPECT_NE(std::ranges::find(lines, "(q) count ( {@} {:} )"), lines.end());
    // The plus sign marks a class method, and its receiver is encoded as a class.
    EXPECT_EQ(BVExtend::bvGetClassMethodsForClass(cls)->objectAtIndex(0)->description(), "+(@) name ( {#} {:} )");
    EXPECT_EQ(BVExtend::bvGetInstanceIvarsForClass(cls)->objectAtIndex(0)->description(), "_count ( q )");
    EXPECT_EQ(BVExtend::bvGetInstancePropertiesForClass(cls)->objectAtIndex(0)->description(), "count");

    auto object = make<BVTestDumpedObject>();
    ScopedLogCapture logs;
    msgSend(object.get(), "dumpInfo"_sel);
    std::vector<std::string> classLines;
    for (const std::string& line : logs.lines()) {
        if (line.starts_with("Class "))
            classLines.push_back(line);
    }
    EXPECT_TRUE(logs.lines().front().starts_with("DUMPING INFO ABOUT OBJECT: 0x"));
    // The walk starts at the object's own class and ends at the root, both included.
    EXPECT_EQ(classLines, (std::vector<std::string> { "Class BVTestDumpedObject", "Class NSObject" }));
    EXPECT_EQ(logs.lines().size(), 5u);
}

// A superclass and a subclass whose methods each send to super: one method
// per form of hook (run before the original, call the original itself).
class BVHookTestBase : public NSObject {
    OBJC_CLASS(BVHookTestBase, NSObject)
public:
    BVHookTestBase() = default;
    void tell(NSObject*) { note("base tell"); }
    // The subclass and the hook change this number in their own ways, so the result alone tells
    // which of them ran and how often.
    long count(NSObject*, long by) { note("base count"); return by + 1; }
    bool ask(NSObject*, NSRange range, NSObject*) { note("base ask"); return range.length > 0; }
    static void describe(objc::ClassBuilder<BVHookTestBase>& b)
    {
        b.method<&BVHookTestBase::tell>("hookTestTell:");
        b.method<&BVHookTestBase::count>("hookTestCount:by:");
        b.method<&BVHookTestBase::ask>("hookTestAsk:range:text:");
    }
};
OBJC_IMPLEMENT_CLASS(BVHookTestBase)

class BVHookTestSub : public BVHookTestBase {
    OBJC_CLASS(BVHookTestSub, BVHookTestBase)
public:
    BVHookTestSub() = default;
    void subTell(NSObject* sender)
    {
        note("sub tell");
        msgSendSuper(this, BVHookTestBase::staticClass(), "hookTestTell:"_sel, sender);
    }
    long subCount(NSObject* sender, long by)
    {
        note("sub count");
        // Multiplying after the super send makes the order visible in the result, not just the
        // fact that both methods ran.
        return msgSendSuper<long>(this, BVHookTestBase::staticClass(), "hookTestCount:by:"_sel, sender, by) * 10;
    }
    bool subAsk(NSObject* sender, NSRange range, NSObject* text)
    {
        note("sub ask");
        // Turns the superclass's answer round, so a result that skipped the subclass would show.
        return !msgSendSuper<bool>(this, BVHookTestBase::staticClass(), "hookTestAsk:range:text:"_sel, sender, range, text);
    }
    static void describe(objc::ClassBuilder<BVHookTestSub>& b)
    {
        b.method<&BVHookTestSub::subTell>("hookTestTell:");
        b.method<&BVHookTestSub::subCount>("hookTestCount:by:");
        b.method<&BVHookTestSub::subAsk>("hookTestAsk:range:text:");
    }
};
OBJC_IMPLEMENT_CLASS(BVHookTestSub)

void beforeTell(NSObject*, NSObject*)
{
    note("hook tell");
}

// The form of hook that calls the original itself. It receives a call object in place of the
// receiver and decides when the original runs and what is answered.
long aroundCount(const BVMethodHook::Call<long, NSObject*, long>& call, NSObject* sender, long by)
{
    note("hook count");
    // Without this call the hooked method would not run at all. The added 1000 marks one pass
    // through the hook.
    return call.original(sender, by) + 1000;
}

// The form that runs ahead of the original. It sees the receiver and the arguments but returns
// nothing, so the answer stays the original's.
void beforeAsk(NSObject*, NSObject*, NSRange, NSObject*)
{
    note("hook ask");
}

using BVMethodHook::Hook;
using BVMethodHook::Named;
using TellHook = Hook<Named<"hookTestTell:">, void(NSObject*), &beforeTell>;
using CountHook = Hook<Named<"hookTestCount:by:">, long(NSObject*, long), &aroundCount>;
using AskHook = Hook<Named<"hookTestAsk:range:text:">, bool(NSObject*, NSRange, NSString*), &beforeAsk, true>;

// The subclass is hooked first, its superclass later; each sends to super.
TEST(BVMethodHookTest, ASuperSendFromAHookedSubclassRunsEachImplementationAndTheHookOnce)
{
    // Subclass first, so its entry is hooked while the superclass's is not. Installing in the
    // other order would not test that case.
    for (Class* cls : { BVHookTestSub::staticClass(), BVHookTestBase::staticClass() }) {
        Ref<NSError> error;
        EXPECT_TRUE(BVMethodHook::install<TellHook>(cls, &error));
        EXPECT_TRUE(BVMethodHook::install<CountHook>(cls, &error));
        EXPECT_TRUE(BVMethodHook::install<AskHook>(cls, &error));
    }
    // Hooking again changes nothing: the entry already leads to the hook.
    EXPECT_TRUE(BVMethodHook::install<TellHook>(BVHookTestSub::staticClass(), nullptr));

    auto sub = make<BVHookTestSub>();
    auto base = make<BVHookTestBase>();
    Ref<NSObject> sender(NSString::create("sender").get());
    auto text = NSString::create("x");
    // A case sends first to the subclass and then to the superclass, and the journal is compared
    // once for both. The "tell" case sends to the subclass alone, so its second list is empty.
    struct Case {
        const char* name;
        std::function<void()> send;
        std::vector<std::string> subCalls;
        std::vector<std::string> baseCalls;
    } cases[] = {
        { "tell", [&] { msgSend(sub.get(), "hookTestTell:"_sel, sender.get()); }, { "hook tell", "sub tell", "base tell" }, {} },
        { "count",
            [&] {
                // (1 + 1) * 10 + 1000 = 1020, with the superclass, the subclass and the hook each
                // counted once. If the hook also ran at the super send, the result would be (2 +
                // 1000) * 10 + 1000 = 11020.
                EXPECT_EQ(msgSend<long>(sub.get(), "hookTestCount:by:"_sel, sender.get(), 1L), 1020);
                // 1 + 1 + 1000: the superclass's hook takes full effect when it is called
                // directly.
                EXPECT_EQ(msgSend<long>(base.get(), "hookTestCount:by:"_sel, sender.get(), 1L), 1002);
            },
            { "hook count", "sub count", "base count" }, { "hook count", "base count" } },
        { "ask",
            [&] {
                // A range of length 1 makes the superclass answer true, and the subclass turns
                // that into false.
                EXPECT_FALSE(msgSend<bool>(sub.get(), "hookTestAsk:range:text:"_sel, sender.get(), NSMakeRange(0, 1), text.get()));
                EXPECT_TRUE(msgSend<bool>(base.get(), "hookTestAsk:range:text:"_sel, sender.get(), NSMakeRange(0, 1), text.get()));
            },
            { "hook ask", "sub ask", "base ask" }, { "hook ask", "base ask" } },
    };
    for (const Case& c : cases) {
        s_journal.clear();
        c.send();
        std::vector<std::string> expected = c.subCalls;
        expected.insert(expected.end(), c.baseCalls.begin(), c.baseCalls.end());
        EXPECT_EQ(s_journal, expected) << c.name;
    }
}

// Asks itself again through the runtime, with nothing hooked above it.
class BVHookTestEcho : public NSObject {
    OBJC_CLASS(BVHookTestEcho, NSObject)
public:
    BVHookTestEcho() = default;
    // Counts down to zero, so a call with depth 1 runs twice.
    void echo(NSObject* sender, long depth)
    {
        note("echo " + std::to_string(depth));
        // Sent through the runtime, so the nested call meets the hook again. A direct C++ call to
        // echo would go past it.
        if (depth > 0)
            msgSend(this, "hookTestEcho:depth:"_sel, sender, depth - 1);
    }
    static void describe(objc::ClassBuilder<BVHookTestEcho>& b) { b.method<&BVHookTestEcho::echo>("hookTestEcho:depth:"); }
};
OBJC_IMPLEMENT_CLASS(BVHookTestEcho)

void beforeEcho(NSObject*, NSObject*, long depth)
{
    note("hook " + std::to_string(depth));
}

TEST(BVMethodHookTest, AMethodThatSendsItselfAgainIsANewCall)
{
    // The extra parentheses keep the commas between the template arguments from splitting the
    // macro's argument. This is an assertion because the journal below means nothing without the
    // hook.
    ASSERT_TRUE((BVMethodHook::install<Hook<Named<"hookTestEcho:depth:">, void(NSObject*, long), &beforeEcho>>(BVHookTestEcho::staticClass(), nullptr)));
    s_journal.clear();
    msgSend(make<BVHookTestEcho>().get(), "hookTestEcho:depth:"_sel, static_cast<NSObject*>(nullptr), 1L);
    // The hook runs again at depth 0. A nested send to the object itself counts as a new call,
    // unlike a send to super.
    EXPECT_EQ(s_journal, (std::vector<std::string> { "hook 1", "echo 1", "hook 0", "echo 0" }));
}

class BVHookTestBareDelegate : public NSObject {
    OBJC_CLASS(BVHookTestBareDelegate, NSObject)
public:
    BVHookTestBareDelegate() = default;
};
OBJC_IMPLEMENT_CLASS(BVHookTestBareDelegate)

TEST(BVMethodHookTest, ADelegateClassLackingAMethodGetsTheFallbackAndTheMarker)
{
    // Each entry pairs a hook with the line logged when the class lacks that method. The lines
    // appear in the order of this list.
    static const BVMethodHook::DelegateMethod methods[] = {
        { BVMethodHook::method<AskHook>(), "missing ask" },
        { BVMethodHook::method<CountHook>(), "missing count" },
    };
    Class* cls = BVHookTestBareDelegate::staticClass();
    ScopedLogCapture logs;
    BVMethodHook::installOnDelegateClass(cls, "bvHookTestMarker:", methods);
    EXPECT_EQ(logs.lines(), (std::vector<std::string> { "missing ask", "missing count" }));
    auto delegate = make<BVHookTestBareDelegate>();
    // The marker is an ordinary selector on the class, so respondsToSelector finds it although no
    // method of that name was declared.
    EXPECT_TRUE(delegate->respondsToSelector("bvHookTestMarker:"_sel));
    s_journal.clear();
    // The true comes from the last argument of AskHook, which is what an added method answers. The
    // empty range has no influence on it.
    EXPECT_TRUE(msgSend<bool>(delegate.get(), "hookTestAsk:range:text:"_sel, static_cast<NSObject*>(nullptr), NSMakeRange(0, 0),
        static_cast<NSObject*>(nullptr)))
        << "the fallback's own answer";
    // CountHook names no fallback answer, so its original gives 0 and aroundCount adds 1000. The 5
    // that was passed plays no part.
    EXPECT_EQ(msgSend<long>(delegate.get(), "hookTestCount:by:"_sel, static_cast<NSObject*>(nullptr), 5L), 1000) << "an empty fallback answers zero";
    EXPECT_EQ(s_journal, (std::vector<std::string> { "hook ask", "hook count" }));
}

}
