/*
 * Drives simulated taps and key touches at text fields, text views and search bars, then checks
 * which commands are recorded and replays some of them. A test adds a view to the fixture's
 * window, gives it focus, works the on-screen keyboard, and compares command names, texts and
 * target views in order. The recorded list grows with every gesture of a test, so it is cleared
 * before a part that is to be judged alone. A text replay comes after the view's text was emptied,
 * so the text found afterwards can only come from the command.
 */
#include "BVTranslatorTestSupport.h"

#include "ClassBuilder.h"
#include "UIButton.h"
#include "UISearchBar.h"
#include "UISearchBarTextField.h"
#include "UITextField.h"
#include "UITextFieldDummyDelegate.h"
#include "UITextView.h"

#include <gtest/gtest.h>

using namespace bv_translator_test;

namespace {

// Fills the field it is given and reports the edit, as an app's button may.
class TextTranslatorsTestFiller : public NSObject {
    OBJC_CLASS(TextTranslatorsTestFiller, NSObject)
public:
    Ref<UITextField> field;
    void fill(NSObject*)
    {
        // In UIKit, setting the text in code sends no editing event, so the event is sent by hand.
        // To a listener the change then looks like typing, which is the case the button test
        // needs.
        field->setText(NSString::create("filled").get());
        field->sendActionsForControlEvents(UIControlEventEditingChanged);
    }
    static void describe(objc::ClassBuilder<TextTranslatorsTestFiller>& b) { b.method<&TextTranslatorsTestFiller::fill>("fill:"); }
};

}

OBJC_IMPLEMENT_CLASS(TextTranslatorsTestFiller)

namespace {

class TextTranslatorsTest : public TranslatorTest {
protected:
    static void type(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys)
            tapKey(key);
    }
    // Keeps the recorded order and passes over other commands. A setText command without a text
    // appears as "(none)", so it fails the comparison instead of going unnoticed.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> list;
        for (const Recorded& entry : recorded) {
            if (entry.cmd == "ios.text.setText")
                list.push_back(entry.params.value("text", "(none)"));
        }
        return list;
    }
};

TEST_F(TextTranslatorsTest, TypingIntoAFieldRecordsItsWholeTextThenTheReturnKey)
{
    auto field = add<UITextField>(CGRectMake(20, 80, 280, 31));
    tapView(field.get());
    ASSERT_TRUE(field->isFirstResponder());
    EXPECT_NE(objc_cast<UITextFieldDummyDelegate>(field->delegate()), nullptr) << "a field without delegate gets the translator's";
    // Six key taps give five texts: Shift records nothing itself but turns the first "h" into "H".
    // With the focusing tap at index 0, the texts are entries 1 to 5 and the Return key is entry
    // 6.
    type({ "Shift-Key", "h", "e", "l", "l", "o" });
    type({ "Return-Key" });

    std::vector<std::string> expected { "ios.tap" };
    expected.insert(expected.end(), 5, "ios.text.setText");
    expected.push_back("ios.pressKey");
    ASSERT_EQ(commands(), expected);
    EXPECT_EQ(texts(), (std::vector<std::string> { "H", "He", "Hel", "Hell", "Hello" }));
    EXPECT_EQ(recorded.back().params.value("keyType", -1), 1) << "the Return key";
    EXPECT_EQ(recorded[1].element->query()->view().get(), field.get());
    field->resignFirstResponder();
    EXPECT_EQ(field->delegate(), nullptr) << "the dummy delegate leaves with the subscription";

    // Each command carries the whole text and not the added letter, so replaying entry 5 alone on
    // an empty field brings back "Hello".
    field->setText(NSString::create("").get());
    EXPECT_TRUE(succeeded(replay(recorded[5])));
    EXPECT_EQ(uikit_test::text(field->text()), "Hello");
    // A key is pressed on the keyboard of the field being edited.
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(succeeded(replay(recorded.back())));
}

TEST_F(TextTranslatorsTest, AChangeMadeByAButtonRecordsOnlyTheButtonTap)
{
    auto field = add<UITextField>(CGRectMake(20, 80, 280, 31));
    auto button = add<UIButton>(CGRectMake(20, 140, 200, 44));
    auto filler = make<TextTranslatorsTestFiller>();
    filler->field = field;
    button->addTarget(filler.get(), "fill:"_sel, UIControlEventTouchUpInside);
    tapView(field.get());
    ASSERT_TRUE(field->isFirstResponder());
    // Drops the tap that gave the field focus, so the next list holds only what the button causes.
    recorded.clear();

    tapView(button.get());
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.tap" }));
    EXPECT_EQ(uikit_test::text(field->text()), "filled");
    // The field still has focus and the letter is appended to the button's text. The new command
    // holds "filledx", so "filled" is first recorded as part of a typed change.
    type({ "x" });
    EXPECT_EQ(texts(), (std::vector<std::string> { "filledx" })) << "a key touch clears the flag first";
}

TEST_F(TextTranslatorsTest, TextViewAndSearchBarTypingIsRecordedOnTheirQueries)
{
    auto textView = add<UITextView>(CGRectMake(20, 60, 280, 100));
    tapView(textView.get());
    ASSERT_TRUE(textView->isFirstResponder());
    type({ "o", "k" });
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.tap", "ios.text.setText", "ios.text.setText" }));
    EXPECT_EQ(texts(), (std::vector<std::string> { "o", "ok" }));
    textView->resignFirstResponder();
    EXPECT_EQ(textView->delegate(), nullptr);

    recorded.clear();
    auto searchBar = add<UISearchBar>(CGRectMake(0, 200, 320, 44));
    // Lays the bar out first, so that the inner field has its place when it is tapped.
    window->layoutIfNeeded();
    UISearchBarTextField* inner = searchBar->searchField();
    ASSERT_NE(inner, nullptr);
    tapView(inner);
    ASSERT_TRUE(inner->isFirstResponder());
    type({ "a", "b" });
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap", "ios.text.setText", "ios.text.setText" }));
    EXPECT_EQ(recorded[0].element->query()->view().get(), inner) << "the tap lands on the inner field";
    EXPECT_EQ(recorded[2].element->query()->view().get(), searchBar.get()) << "the text goes to the bar";
    EXPECT_EQ(texts(), (std::vector<std::string> { "a", "ab" }));

    searchBar->setText(NSString::create("").get());
    EXPECT_TRUE(succeeded(replay(recorded[2])));
    EXPECT_EQ(uikit_test::text(searchBar->text()), "ab");
}

// The bar hands focus to its field; only the field's change is reported, so
// asking an editing bar to focus again leaves the typing that follows
// recorded, and focusing it through itself records as a tap does.
TEST_F(TextTranslatorsTest, ABarFocusedThroughItselfRecordsItsTextOnce)
{
    auto searchBar = add<UISearchBar>(CGRectMake(0, 200, 320, 44));
    window->layoutIfNeeded();
    // Focus comes from a call and not from a touch, so no ios.tap precedes the texts.
    ASSERT_TRUE(searchBar->becomeFirstResponder());
    ASSERT_TRUE(searchBar->isFirstResponder());
    type({ "a" });
    // The bar is already editing here and still answers true. A second subscription would show up
    // as an extra command for "b"; two letters must give exactly two commands.
    ASSERT_TRUE(searchBar->becomeFirstResponder());
    type({ "b" });
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.text.setText", "ios.text.setText" }));
    EXPECT_EQ(texts(), (std::vector<std::string> { "a", "ab" }));
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back().element->query()->view().get(), searchBar.get());

    ASSERT_TRUE(searchBar->resignFirstResponder());
    EXPECT_FALSE(searchBar->searchField()->isFirstResponder());
    recorded.clear();
    // Giving up focus left "ab" in the bar, so the next letter records "abc".
    tapView(searchBar->searchField());
    type({ "c" });
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.tap", "ios.text.setText" }));
    EXPECT_EQ(texts(), (std::vector<std::string> { "abc" }));
}

TEST_F(TextTranslatorsTest, SpecialKeysAreRecordedByWhereTheTouchBegan)
{
    auto field = add<UITextField>(CGRectMake(20, 80, 280, 31));
    tapView(field.get());
    recorded.clear();
    UIKeyboardLayoutStar* keys = layout();
    ASSERT_NE(keys, nullptr);
    UIKBKeyView* returnKey = keys->keyViewNamed("Return-Key");
    ASSERT_NE(returnKey, nullptr);
    UIWindow* keyboardWindow = UIKeyboard::keyboardWindow();
    CGRect frame = returnKey->frame();
    // The key's frame is in the coordinates of the keyboard layout, while the drag takes points of
    // the keyboard's window, so the centre is converted first.
    CGPoint start = keys->convertPointToView({ CGRectGetMidX(frame), CGRectGetMidY(frame) }, keyboardWindow);
    uikit_test::drag(keyboardWindow, start, CGPointMake(start.x - 150, start.y), 4, 0.02);
    // The Return key counts from its start; the keyboard itself types the
    // key the finger lifts from, the space bar.
    EXPECT_EQ(commands(), (std::vector<std::string> { "ios.pressKey", "ios.text.setText" }));
    // The press is recorded ahead of the space, although the finger lifts 150 points to the left
    // of the Return key.
    EXPECT_EQ(recorded[0].params.value("keyType", -1), 1);
    EXPECT_EQ(texts(), (std::vector<std::string> { " " }));
}

}
