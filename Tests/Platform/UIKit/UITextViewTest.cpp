/*
 * Drives a text view in the test window with taps, keyboard keys and direct calls, and checks its
 * text, caret, scrolling and focus. The fixture puts a new view and a recording delegate in place
 * before each test, so call counts start from zero. Typed keys pass through the delegate, which
 * can refuse them, while text set in code must leave its record empty. For long text, a view that
 * was changed many times must measure the same as a new one with the same frame.
 */
#include "TextInputTestSupport.h"

#include "MessageSend.h"
#include "NSValue.h"
#include "UITextView.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

class TextViewTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        // The frame spans x 20 to 300 and y 60 to 160, so the tests' taps at (100, 100) land
        // inside it.
        textView = make<UITextView>(CGRectMake(20, 60, 280, 100));
        window->addSubview(textView.get());
        delegate = make<TextInputTestDelegate>();
        textView->setDelegate(delegate.get());
    }

    // The fixture keeps its own references, so the raw pointers handed to the window and the view
    // stay valid through the test body.
    Ref<UITextView> textView;
    Ref<TextInputTestDelegate> delegate;
};

}

TEST_F(TextViewTest, TypingCallsTheDelegateBeforeAndAfterEachChange)
{
    tap(window.get(), { 100, 100 });
    ASSERT_TRUE(textView->isFirstResponder());
    ASSERT_NE(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_EQ(delegate->count("textViewDidBeginEditing:"), 1);

    // Shift holds for one key: "h" gives "H" and "i" stays small. Shift itself is no edit, so five
    // keys make four replacements, and each entry in texts is the whole text after that edit.
    for (const char* key : { "Shift-Key", "h", "i", "Return-Key", "x" })
        tapKey(key);
    EXPECT_EQ(text(textView->text()), "Hi\nx");
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "H", "i", "\n", "x" }));
    EXPECT_EQ(delegate->texts, (std::vector<std::string> { "H", "Hi", "Hi\n", "Hi\nx" }));
    EXPECT_EQ(textView->selectedRange(), NSMakeRange(4, 0));
    EXPECT_TRUE(msgSend<bool>(textView.get(), "hasText"_sel));

    // NO keeps the text and tells nobody of a change.
    delegate->allowChanges = false;
    // With the caret at 4, Delete asks to remove the one unit at 3, hence the range (3, 1). The
    // refusal leaves the change count at the 4 from typing.
    tapKey("Delete-Key");
    EXPECT_EQ(text(textView->text()), "Hi\nx");
    EXPECT_EQ(delegate->count("textViewDidChange:"), 4);
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(3, 1));

    // Typing replaces the selection.
    delegate->allowChanges = true;
    // (0, 2) covers "Hi" but not the newline, so one key turns "Hi\nx" into "y\nx".
    textView->setSelectedRange(NSMakeRange(0, 2));
    tapKey("y");
    EXPECT_EQ(text(textView->text()), "y\nx");
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(0, 2));

    tapKey("Dismiss-Key");
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_EQ(delegate->count("textViewDidEndEditing:"), 1);
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
}

TEST_F(TextViewTest, AReadOnlyTextViewIsNotFocusedByATap)
{
    // The delegate is not even asked: a view that cannot be edited turns the tap down before
    // textViewShouldBeginEditing: is sent.
    textView->setEditable(false);
    tap(window.get(), { 100, 100 });
    EXPECT_FALSE(textView->isFirstResponder());
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_EQ(delegate->count("textViewShouldBeginEditing:"), 0);
}

TEST_F(TextViewTest, LongTextScrollsToTheCaretAndProgrammaticTextTellsNobody)
{
    textView->setText(std::string(40, 'w') + std::string("\nline\nline\nline\nline\nline\nline"));
    EXPECT_TRUE(delegate->calls.empty());
    textView->layoutIfNeeded();
    EXPECT_GT(textView->contentSize().height, textView->bounds().size.height);
    EXPECT_EQ(textView->contentOffset().y, 0);

    textView->becomeFirstResponder();
    textView->insertText(NSString::create("!").get());
    // The largest offset is the content height less the visible height: 160 points of text in a
    // view 100 points high would stop at 60.
    CGFloat bottom = textView->contentSize().height - textView->bounds().size.height;
    EXPECT_EQ(textView->contentOffset().y, bottom) << "the caret at the end is shown";
    EXPECT_TRUE(NSString::create(text(textView->text()))->hasSuffix("line!"));
}

// A long text typed and edited piece by piece, as the agent sets it one
// character after another, takes the size the whole text takes at once; the
// caret follows the text set last.
TEST_F(TextViewTest, ALongTextSetAgainAndAgainTakesTheSizeOfTheWholeText)
{
    // One word is 8 letters of 2 bytes and a space, 17 bytes. 120 words make 2040 bytes but 1080
    // UTF-16 units.
    std::string hebrew;
    for (int i = 0; i < 120; ++i)
        hebrew += "\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7 ";
    std::string typed;
    for (size_t at = 0; at < hebrew.size(); at += 2 * 37) {
        typed = hebrew.substr(0, at);
        textView->setText(typed);
        // Layout runs in each round so that the view has measured a shorter text when the next one
        // arrives; a single layout at the end would not exercise that.
        textView->layoutIfNeeded();
    }
    textView->setText(hebrew + "\nabc");
    textView->layoutIfNeeded();
    // The same frame gives the same wrapping width. This view has never held a shorter text, so it
    // serves as the reference.
    auto fresh = make<UITextView>(textView->frame());
    window->addSubview(fresh.get());
    fresh->setText(hebrew + "\nabc");
    fresh->layoutIfNeeded();
    EXPECT_EQ(textView->contentSize(), fresh->contentSize());
    EXPECT_GT(textView->contentSize().height, 5 * textView->bounds().size.height);
    EXPECT_EQ(textView->selectedRange(), NSMakeRange(8 * 120 + 120 + 4, 0)) << "the caret at the end, in UTF-16 units";

    // Half of 2040 bytes is 1020, exactly 60 words, so the cut splits no letter. The text now
    // changes in its middle and also loses its last line.
    textView->setText(hebrew.substr(0, hebrew.size() / 2) + "x" + hebrew.substr(hebrew.size() / 2));
    fresh->setText(hebrew.substr(0, hebrew.size() / 2) + "x" + hebrew.substr(hebrew.size() / 2));
    textView->layoutIfNeeded();
    fresh->layoutIfNeeded();
    EXPECT_EQ(textView->contentSize(), fresh->contentSize());
}

TEST_F(TextViewTest, PropertiesReadThroughTheRuntime)
{
    textView->setText("abc");
    // Location 1 in a text of 3 units leaves 2, so the length of 10 is cut to 2.
    textView->setSelectedRange(NSMakeRange(1, 10));
    Ref<NSObject> boxed = textView->valueForKey("selectedRange");
    auto* range = objc_cast<NSValue>(boxed.get());
    ASSERT_TRUE(range);
    NSRange value {};
    ASSERT_TRUE(range->getValue(value));
    EXPECT_EQ(value, NSMakeRange(1, 2)) << "kept inside the text";
    textView->setDataDetectorTypes(UIDataDetectorTypeLink | UIDataDetectorTypePhoneNumber);
    // The phone number flag is 1 and the link flag is 2, so both together read back as 3.
    EXPECT_EQ(objc_cast<NSNumber>(textView->valueForKey("dataDetectorTypes").get())->longLongValue(), 3);
    for (const char* key : { "text", "font", "textColor", "editable", "delegate" })
        EXPECT_NO_THROW(textView->valueForKey(key)) << key;
    EXPECT_EQ(textView->valueForKey("delegate").get(), delegate.get());
    EXPECT_TRUE(delegate->conformsToProtocol(objc_getProtocol("UITextViewDelegate")));
    EXPECT_EQ(NSStringFromClass(textView->textContainerView()->isa()), "_UITextContainerView");
}
