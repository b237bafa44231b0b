/*
 * Drives the text wrappers against live UIKit controls: each test puts a control in the fixture's
 * window, wraps it, acts through the wrapper and then looks at the control, at what the delegate
 * or target noted, and at the sleeps the clock noted. The reading test goes the other way, filling
 * the controls first and reading them through wrappers and queries. One delegate class serves all
 * three kinds of control and tags its notes, so one list shows both who asked and in what order.
 * Focus is reached through a static call rather than the fixture, so teardown gives it up before
 * the base class cleans up.
 */
#include "BVWrapperTestSupport.h"

#include "BVApplication.h"
#include "BVQueryFilter.h"
#include "BVQueryStart.h"
#include "UIKeyboard.h"
#include "UILabel.h"
#include "UISearchBar.h"
#include "UISearchBarTextField.h"
#include "UITextField.h"
#include "UITextView.h"

#include <gtest/gtest.h>

// Notes what a text control asks and tells its delegate.
class TextWrapperTestDelegate : public NSObject {
    OBJC_CLASS(TextWrapperTestDelegate, NSObject)
public:
    // The three should-change methods differ only in the selector they answer to and the tag they
    // pass, so a note beginning with "bar" proves that the question came by the search bar's
    // protocol and not by the text field's.
    bool fieldShouldChange(NSObject*, NSRange range, NSString* replacement) { return note("field", range, replacement); }
    bool viewShouldChange(NSObject*, NSRange range, NSString* replacement) { return note("view", range, replacement); }
    bool barShouldChange(NSObject*, NSRange range, NSString* replacement) { return note("bar", range, replacement); }
    void viewDidChange(NSObject* view) { changedTexts.push_back(objc_cast<UITextView>(view)->text()->UTF8String()); }
    static void describe(objc::ClassBuilder<TextWrapperTestDelegate>& b)
    {
        b.adoptsProtocol("UITextFieldDelegate");
        b.adoptsProtocol("UITextViewDelegate");
        b.adoptsProtocol("UISearchBarDelegate");
        b.method<&TextWrapperTestDelegate::fieldShouldChange>("textField:shouldChangeCharactersInRange:replacementString:");
        b.method<&TextWrapperTestDelegate::viewShouldChange>("textView:shouldChangeTextInRange:replacementText:");
        b.method<&TextWrapperTestDelegate::barShouldChange>("searchBar:shouldChangeTextInRange:replacementText:");
        b.method<&TextWrapperTestDelegate::viewDidChange>("textViewDidChange:");
    }
    // One entry for each question, as tag, location, length and replacement: inserting "a" into an
    // empty field gives "field 0,0 a".
    std::vector<std::string> asked;
    std::vector<std::string> changedTexts;
    bool answer { true };

private:
    // Writes the entry before returning the answer, so a refused change is on record just like an
    // allowed one.
    bool note(const char* who, NSRange range, NSString* replacement)
    {
        asked.push_back(std::string(who) + " " + std::to_string(range.location) + "," + std::to_string(range.length) + " " + replacement->UTF8String());
        return answer;
    }
};
OBJC_IMPLEMENT_CLASS(TextWrapperTestDelegate)

// A text view delegate that only asks, never listens for changes.
class TextWrapperTestQuietDelegate : public NSObject {
    OBJC_CLASS(TextWrapperTestQuietDelegate, NSObject)
public:
    // Adopts the protocol but registers no methods, so a sender has to find out whether
    // textViewDidChange: is there before it calls it.
    static void describe(objc::ClassBuilder<TextWrapperTestQuietDelegate>& b) { b.adoptsProtocol("UITextViewDelegate"); }
};
OBJC_IMPLEMENT_CLASS(TextWrapperTestQuietDelegate)

// Notes the field's text at each editing-changed event.
class TextWrapperTestTarget : public NSObject {
    OBJC_CLASS(TextWrapperTestTarget, NSObject)
public:
    void changed(NSObject* sender) { texts.push_back(objc_cast<UITextField>(sender)->text()->UTF8String()); }
    std::vector<std::string> texts;
    static void describe(objc::ClassBuilder<TextWrapperTestTarget>& b) { b.method<&TextWrapperTestTarget::changed>("changed:"); }
};
OBJC_IMPLEMENT_CLASS(TextWrapperTestTarget)

namespace {

class BVTextInputWrappersTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    void TearDown() override
    {
        // A field left focused could still be active when the next test expects to find no
        // keyboard.
        if (UIResponder* responder = UIResponder::currentFirstResponder())
            responder->resignFirstResponder();
        BVWrapperTestBase::TearDown();
    }
    // Googletest builds a new fixture for each test, so the lists start empty and the answer
    // starts true. This reference keeps the delegate alive for the whole test, whatever the
    // controls hold.
    Ref<TextWrapperTestDelegate> delegate = make<TextWrapperTestDelegate>();
};

std::string textOf(const Ref<NSString>& text)
{
    // Turns null into a printable text, so a missing string fails the comparison with a readable
    // message instead of being dereferenced.
    return text ? text->UTF8String() : "(nil)";
}

TEST_F(BVTextInputWrappersTest, GettersAndFiltersReadTheLiveControls)
{
    auto field = add<UITextField>(window.get(), CGRectMake(10, 10, 200, 30));
    field->setText("Hello");
    field->setPlaceholder(NSString::create("Name").get());
    field->setBorderStyle(UITextBorderStyleRoundedRect);
    field->setClearButtonMode(UITextFieldViewModeAlways);
    auto left = make<UILabel>(CGRectMake(0, 0, 20, 20));
    field->setLeftView(left.get());
    field->setLeftViewMode(UITextFieldViewModeAlways);
    field->setMinimumFontSize(8.5);
    field->layoutIfNeeded();
    auto f = bv_wrapper_test::wrap<BVTextField>(field.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->friendlyDescription(), "UITextField");
    EXPECT_EQ(f->asTextField(), f.get());
    EXPECT_EQ(f->asTextView(), nullptr);
    EXPECT_EQ(textOf(f->text()), "Hello");
    EXPECT_EQ(textOf(objc_cast<NSString>(f->placeholder())), "Name");
    EXPECT_EQ(f->borderStyle(), UITextBorderStyleRoundedRect);
    EXPECT_EQ(f->clearButtonMode(), UITextFieldViewModeAlways);
    EXPECT_EQ(f->leftViewMode(), UITextFieldViewModeAlways);
    EXPECT_DOUBLE_EQ(f->minimumFontSize(), 8.5);
    EXPECT_FALSE(f->editing());
    EXPECT_EQ(bv_query_test::viewOf(f->leftView()), left.get());
    EXPECT_EQ(f->rightView(), nullptr);

    auto textView = add<UITextView>(window.get(), CGRectMake(10, 50, 200, 100));
    textView->setText("Notes");
    textView->setSelectedRange(NSMakeRange(1, 2));
    textView->setDataDetectorTypes(UIDataDetectorTypeLink | UIDataDetectorTypePhoneNumber);
    auto v = bv_wrapper_test::wrap<BVTextView>(textView.get());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->friendlyDescription(), "UITextView");
    EXPECT_EQ(v->asTextView(), v.get());
    EXPECT_EQ(v->asScrollView(), nullptr) << "the text view's own family, before the scroll view's";
    EXPECT_EQ(textOf(v->text()), "Notes");
    EXPECT_TRUE(v->editable());
    EXPECT_TRUE(v->hasText());
    // The two detector flags are separate bits, 1 and 2, so together they read back as 3.
    EXPECT_EQ(v->dataDetectorTypes(), 3u);
    EXPECT_EQ(v->selectedRange(), NSMakeRange(1, 2));

    auto bar = add<UISearchBar>(window.get(), CGRectMake(0, 200, 320, 44));
    bar->setText(NSString::create("cats").get());
    bar->setPlaceholder(NSString::create("Search").get());
    bar->setShowsCancelButton(true);
    bar->setScopeButtonTitles(NSArray::arrayWithObjects({ NSString::create("All"), NSString::create("Mine") }).get());
    bar->setSelectedScopeButtonIndex(1);
    auto s = bv_wrapper_test::wrap<BVSearchBar>(bar.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->friendlyDescription(), "UISearchBar");
    EXPECT_EQ(textOf(s->text()), "cats");
    EXPECT_EQ(textOf(objc_cast<NSString>(s->placeholder())), "Search");
    EXPECT_TRUE(s->showsCancelButton());
    EXPECT_FALSE(s->showsBookmarkButton());
    EXPECT_EQ(s->selectedScopeButtonIndex(), 1);
    Ref<NSArray> titles = s->scopeButtonTitles();
    ASSERT_EQ(titles->count(), 2u);
    EXPECT_NE(titles.get(), bar->scopeButtonTitles()) << "a copy";
    EXPECT_EQ(textOf(objc_cast<NSString>(titles->objectAtIndex(1))), "Mine");

    // Begins again at the application for each query, so a filter used in one expectation doesn't
    // carry into the next.
    auto found = [](Class* cls) { return BVApplication::application()->find()->viewOfType(cls); };
    // A filter that matches nothing gives a null query, which becomes a null view here. The
    // returned pointer isn't owned; it is only compared with controls that the test itself still
    // holds.
    auto narrowed = [](Ref<BVQueryFilter> filter, const char* value) {
        Ref<BVQuery> result = filter->isEqualTo(NSString::create(value).get());
        return result ? result->view().get() : nullptr;
    };
    EXPECT_EQ(narrowed(objc_cast<BVTextField>(found(UITextField::staticClass()))->qPlaceholder(), "Name"), field.get());
    EXPECT_EQ(narrowed(objc_cast<BVTextView>(found(UITextView::staticClass()))->qText(), "Notes"), textView.get());
    EXPECT_EQ(narrowed(objc_cast<BVTextView>(found(UITextView::staticClass()))->qText(), "Other"), nullptr);
    EXPECT_EQ(narrowed(objc_cast<BVSearchBar>(found(UISearchBar::staticClass()))->qText(), "cats"), bar.get());
    EXPECT_EQ(narrowed(objc_cast<BVSearchBar>(found(UISearchBar::staticClass()))->qPlaceholder(), "Search"), bar.get());
}

TEST_F(BVTextInputWrappersTest, SettingTextAnnouncesItAsTheAppListens)
{
    auto field = add<UITextField>(window.get(), CGRectMake(10, 10, 200, 30));
    auto target = make<TextWrapperTestTarget>();
    // UIKit doesn't send this event when code sets a field's text, so the target hears of the
    // change only because the wrapper sends the event itself.
    field->addTarget(target.get(), "changed:"_sel, UIControlEventEditingChanged);
    bv_wrapper_test::wrap<BVTextField>(field.get())->setText(NSString::create("abc").get());
    EXPECT_EQ(textOf(Ref<NSString>(field->text())), "abc");
    // One entry that already reads "abc" shows that the event came once and after the text was in
    // place.
    EXPECT_EQ(target->texts, std::vector<std::string> { "abc" });

    auto textView = add<UITextView>(window.get(), CGRectMake(10, 50, 200, 100));
    textView->setDelegate(delegate.get());
    bv_wrapper_test::wrap<BVTextView>(textView.get())->setText(NSString::create("abc").get());
    EXPECT_EQ(delegate->changedTexts, std::vector<std::string> { "abc" });
    // This delegate has no textViewDidChange:, so the wrapper must set the text and skip the call.
    // The first delegate's count stays at 1 because it has been replaced.
    auto quiet = make<TextWrapperTestQuietDelegate>();
    textView->setDelegate(quiet.get());
    bv_wrapper_test::wrap<BVTextView>(textView.get())->setText(NSString::create("xyz").get());
    EXPECT_EQ(textOf(Ref<NSString>(textView->text())), "xyz");
    EXPECT_EQ(delegate->changedTexts.size(), 1u);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVTextInputWrappersTest, DelegatesAreAskedButNeverVeto)
{
    delegate->answer = false;
    auto field = add<UITextField>(window.get(), CGRectMake(10, 10, 200, 30));
    field->setDelegate(delegate.get());
    auto f = bv_wrapper_test::wrap<BVTextField>(field.get());
    // Asks the delegate directly and is noted. The setText after it adds no note, which is why the
    // list below holds a single field entry.
    f->shouldChangeCharactersInRange(NSMakeRange(0, 0), NSString::create("a").get());
    f->setText(NSString::create("a").get());
    EXPECT_EQ(textOf(Ref<NSString>(field->text())), "a");

    auto textView = add<UITextView>(window.get(), CGRectMake(10, 50, 200, 100));
    textView->setDelegate(delegate.get());
    bv_wrapper_test::wrap<BVTextView>(textView.get())->shouldChangeCharactersInRange(NSMakeRange(0, 0), NSString::create("b").get());

    // The bar's inner field asks the bar, which asks the bar's delegate.
    auto bar = add<UISearchBar>(window.get(), CGRectMake(0, 200, 320, 44));
    bar->setDelegate(delegate.get());
    bv_wrapper_test::wrap<BVSearchBar>(bar.get())->shouldChangeCharactersInRange(NSMakeRange(0, 0), NSString::create("c").get());
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "field 0,0 a", "view 0,0 b", "bar 0,0 c" }));

    // Without a delegate nothing is asked and nothing fails.
    field->setDelegate(nullptr);
    f->shouldChangeCharactersInRange(NSMakeRange(0, 0), NSString::create("d").get());
    EXPECT_EQ(delegate->asked.size(), 3u);
}

TEST_F(BVTextInputWrappersTest, SearchBarIsTappedOnItsInnerFieldBeforeItsTextIsSet)
{
    auto bar = add<UISearchBar>(window.get(), CGRectMake(0, 100, 320, 44));
    bar->layoutIfNeeded();
    auto wrapper = bv_wrapper_test::wrap<BVSearchBar>(bar.get());
    wrapper->setText(NSString::create("dogs").get());
    EXPECT_TRUE(bar->searchField()->isFirstResponder()) << "the tap focused the inner field";
    EXPECT_EQ(textOf(Ref<NSString>(bar->text())), "dogs");
    // One wait of 0.6 seconds goes with the tap, and the clock notes it; the later parts expect no
    // wait because they don't tap.
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // A bar being edited is first responder: its text is set without a tap,
    // as typing sets it one character after another.
    clock.clearSleeps();
    wrapper->setText(NSString::create("dogs!").get());
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(textOf(Ref<NSString>(bar->text())), "dogs!");

    // Without its inner field the bar is neither tapped nor waited for.
    bar->searchField()->resignFirstResponder();
    // Removing a view drops its parent's reference to it, so this one keeps the inner field alive
    // while it is out of the bar.
    Ref<UIView> keep(bar->searchField());
    bar->searchField()->removeFromSuperview();
    clock.clearSleeps();
    // Tries the tap alone and then the tap that setText would make, since both need the inner
    // field; the text must still be set.
    wrapper->tap();
    wrapper->setText(NSString::create("owls").get());
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(textOf(Ref<NSString>(bar->text())), "owls");
}

TEST_F(BVTextInputWrappersTest, KeyboardTypesWholeCharactersWithTheDelayAfterEach)
{
    EXPECT_EQ(BVKeyboard::keyboard(), nullptr) << "no text input is active";
    auto field = add<UITextField>(window.get(), CGRectMake(10, 10, 200, 30));
    field->setDelegate(delegate.get());
    field->becomeFirstResponder();
    Ref<BVKeyboard> keyboard = BVKeyboard::keyboard();
    ASSERT_TRUE(keyboard);
    EXPECT_EQ(keyboard->friendlyDescription(), "UIKeyboard");

    // An empty string has no characters, so there is nothing to wait after.
    keyboard->typeString(NSString::create("").get(), 0.1);
    EXPECT_TRUE(clock.sleeps().empty());
    // The last four bytes are one emoji, which takes two UTF-16 units. It still makes one question
    // and one wait: locations run 0, 1, 2, and three characters give three waits of 0.1, the last
    // one included.
    keyboard->typeString(NSString::create("aB\xF0\x9F\x98\x80").get(), 0.1);
    EXPECT_EQ(textOf(Ref<NSString>(field->text())), "aB\xF0\x9F\x98\x80") << "the emoji arrives whole";
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "field 0,0 a", "field 1,0 B", "field 2,0 \xF0\x9F\x98\x80" }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.1, 0.1, 0.1 }));

    // The synthetic touch class keeps the method it has.
    Class* touchClass = NSClassFromString("UIKeyboardSyntheticTouch");
    const objc::Method* before = class_getInstanceMethod(touchClass, "_setLocationInWindow:resetPrevious:"_sel);
    BVKeyboard::patchUIKeyboardSyntheticTouch();
    EXPECT_EQ(class_getInstanceMethod(touchClass, "_setLocationInWindow:resetPrevious:"_sel), before);

    field->resignFirstResponder();
    // The check comes after half a second of spinning, so it says nothing about what keyboard()
    // answers right after focus is given up.
    uikit_test::spin(0.5);
    EXPECT_EQ(BVKeyboard::keyboard(), nullptr);
}

}
