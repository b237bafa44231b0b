/*
 * Types into text fields through the on-screen keyboard, by tapping its keys, and checks the text,
 * the delegate's answers, the control events and the drawn pixels. A tap or a direct call makes a
 * field first responder, which brings up the keyboard and a field editor inside the field; each
 * key then asks the delegate before the text changes and the event goes out. The fixture wires one
 * field to a delegate and a target that record what they hear. The last tests check layouts and
 * screenshots, including a search bar's field.
 */
#include "TextInputTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSData.h"
#include "UIFieldEditor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UILayoutLoader.h"
#include "UISearchBar.h"
#include "UISearchBarTextField.h"

#include <gtest/gtest.h>

using namespace uikit_test;

OBJC_IMPLEMENT_CLASS(TextInputTestDelegate)
OBJC_IMPLEMENT_CLASS(TextInputTestTarget)

namespace {

class TextFieldTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        // The field covers 20 to 300 across and 80 to 111 down, so the taps at (100, 95) in the
        // tests land inside it. A change to this frame has to be carried over to those points.
        field = make<UITextField>(CGRectMake(20, 80, 280, 31));
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        window->addSubview(field.get());
        delegate = make<TextInputTestDelegate>();
        field->setDelegate(delegate.get());
        target = make<TextInputTestTarget>();
        // Three events are wired here, but not did-end-on-exit: the Return test needs a field
        // without it first and adds it later.
        field->addTarget(target.get(), "changed:"_sel, UIControlEventEditingChanged);
        field->addTarget(target.get(), "began:"_sel, UIControlEventEditingDidBegin);
        field->addTarget(target.get(), "ended:"_sel, UIControlEventEditingDidEnd);
    }

    Ref<UITextField> field;
    Ref<TextInputTestDelegate> delegate;
    Ref<TextInputTestTarget> target;
};

}

TEST_F(TextFieldTest, TapFocusesTheFieldAndShowsTheKeyboard)
{
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
    tap(window.get(), { 100, 95 });
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    ASSERT_NE(UIKeyboard::activeKeyboard(), nullptr);
    UITextEffectsWindow* keyboardWindow = UIKeyboard::keyboardWindow();
    EXPECT_FALSE(keyboardWindow->isHidden());
    EXPECT_EQ(keyboardWindow->isa(), NSClassFromString("UITextEffectsWindow"));
    EXPECT_FALSE(keyboardWindow->isKeyWindow());
    EXPECT_TRUE(field->fieldEditor() && field->fieldEditor()->superview() == field.get());
    // The order matters: the delegate is asked for leave first and told of the start after that.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "textFieldShouldBeginEditing:", "textFieldDidBeginEditing:" }));
    EXPECT_EQ(target->editingDidBegin, 1);

    // A second tap on the focused field asks nothing again.
    tap(window.get(), { 100, 95 });
    EXPECT_EQ(delegate->calls.size(), 2u);

    // A tap elsewhere in the app's window is not a key.
    EXPECT_EQ(keyboardWindow->hitTest({ 10, 10 }, nullptr), nullptr);
}

TEST_F(TextFieldTest, TypingOnKeysAsksTheDelegateAndSendsEditingChangedEachTime)
{
    tap(window.get(), { 100, 95 });
    // Clears the record after the focus tap, so that what follows comes from the keys alone.
    target->textsAtChange.clear();
    for (const char* key : { "Shift-Key", "h", "e", "l", "l", "o" })
        tapKey(key);
    EXPECT_EQ(text(field->text()), "Hello");
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "H", "e", "l", "l", "o" }));
    // The delegate gets the range as it was before the change: "o" goes in after "Hell", at 4, and
    // replaces nothing. The target hears of a change afterwards, so its record already holds the
    // new text.
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(4, 0));
    EXPECT_EQ(target->textsAtChange, (std::vector<std::string> { "H", "He", "Hel", "Hell", "Hello" }));
    EXPECT_FALSE(layout()->isShifted()) << "shift holds for one letter";

    tapKey("Delete-Key");
    EXPECT_EQ(text(field->text()), "Hell");
    // Deleting is asked as a replacement of one character at 4 with an empty text, so the same
    // delegate method covers typing and deleting.
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(4, 1));
    EXPECT_EQ(delegate->replacements.back(), "");

    tapKey("More-Key");
    tapKey("1");
    tapKey("Space-Key");
    EXPECT_EQ(text(field->text()), "Hell1 ");
}

TEST_F(TextFieldTest, ADelegateThatAnswersNoBlocksTheChange)
{
    tap(window.get(), { 100, 95 });
    delegate->allowChanges = false;
    tapKey("a");
    EXPECT_EQ(text(field->text()), "");
    // The delegate was asked and recorded the letter, but the text stayed empty and no change
    // event went out. The second try shows that a refusal leaves the field ready for more typing.
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "a" }));
    EXPECT_TRUE(target->textsAtChange.empty());

    delegate->allowChanges = true;
    tapKey("a");
    EXPECT_EQ(text(field->text()), "a");
}

TEST_F(TextFieldTest, ReturnAsksTheDelegateAndSendsDidEndOnExit)
{
    tap(window.get(), { 100, 95 });
    tapKey("Return-Key");
    // With no target for did-end-on-exit, Return asks the delegate and goes no further; a yes
    // alone does not end editing.
    EXPECT_EQ(delegate->count("textFieldShouldReturn:"), 1);
    EXPECT_TRUE(field->isFirstResponder()) << "nobody listens for did-end-on-exit yet";
    EXPECT_TRUE(delegate->replacements.empty()) << "Return types no text into a field";

    field->addTarget(target.get(), "endOnExit:"_sel, UIControlEventEditingDidEndOnExit);
    tapKey("Enter-Key");
    // The Enter key takes the same path as Return. What differs now is the target added above:
    // sending it the event is tied to giving up focus.
    EXPECT_EQ(delegate->count("textFieldShouldReturn:"), 2);
    EXPECT_EQ(target->didEndOnExit, 1);
    EXPECT_FALSE(field->isFirstResponder()) << "a field wired to did-end-on-exit ends editing";
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);

    // A delegate that answers NO keeps the field editing and sends nothing.
    tap(window.get(), { 100, 95 });
    delegate->allowReturn = false;
    tapKey("Return-Key");
    EXPECT_EQ(target->didEndOnExit, 1);
    EXPECT_TRUE(field->isFirstResponder());
}

TEST_F(TextFieldTest, DismissKeyResignsAndHidesTheKeyboard)
{
    tap(window.get(), { 100, 95 });
    // Holds the window with a reference of its own, so it can still be asked whether it is hidden
    // after the keyboard has gone.
    Ref<UITextEffectsWindow> keyboardWindow(UIKeyboard::keyboardWindow());
    tapKey("Dismiss-Key");
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(field->fieldEditor(), nullptr);
    EXPECT_TRUE(keyboardWindow->isHidden());
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_EQ(delegate->count("textFieldDidEndEditing:"), 1);
    EXPECT_EQ(target->editingDidEnd, 1);
}

TEST_F(TextFieldTest, FocusMovesBetweenFieldsAndEndEditingResigns)
{
    // The second field covers 130 to 161 down and has no delegate, so nothing can refuse its start
    // or end.
    auto second = make<UITextField>(CGRectMake(20, 130, 280, 31));
    window->addSubview(second.get());
    tap(window.get(), { 100, 95 });
    tap(window.get(), { 100, 145 });
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    EXPECT_NE(UIKeyboard::activeKeyboard(), nullptr) << "the keyboard stays for the next field";

    // A delegate may refuse to end editing; endEditing: with force ends it anyway.
    second->resignFirstResponder();
    field->becomeFirstResponder();
    // Without force the refusal is respected and the call returns false. With force the field
    // resigns although the delegate still says no. The forced call goes through the selector, so
    // the runtime method is covered as well.
    delegate->allowEnd = false;
    EXPECT_FALSE(UIViewEndEditing(window.get(), false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(msgSend<bool>(window.get(), "endEditing:"_sel, true));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
}

TEST_F(TextFieldTest, ClearButtonAndClearsOnBeginEditing)
{
    field->setText("abc");
    field->setClearButtonMode(UITextFieldViewModeAlways);
    // The rectangle is in the field's own coordinates, while a tap needs the window's, so its
    // centre is converted.
    CGRect button = field->clearButtonRectForBounds(field->bounds());
    CGPoint inWindow = field->convertPointToView({ CGRectGetMidX(button), CGRectGetMidY(button) }, window.get());
    tap(window.get(), inWindow);
    EXPECT_EQ(text(field->text()), "");
    EXPECT_EQ(delegate->count("textFieldShouldClear:"), 1);
    // The one record is the empty text: setting "abc" in code sent no change event, but the clear
    // button did.
    EXPECT_EQ(target->textsAtChange, (std::vector<std::string> { "" }));

    // The field must not be first responder here, or becoming it again would start no new editing
    // and the old text would stay.
    field->resignFirstResponder();
    field->setText("old");
    field->setClearsOnBeginEditing(true);
    field->becomeFirstResponder();
    EXPECT_EQ(text(field->text()), "");
}

TEST_F(TextFieldTest, SecureEntryDrawsBulletsAndPlaceholderShowsWhenEmpty)
{
    field->setSecureTextEntry(true);
    // The four escaped bytes are one character outside the basic plane, so the text has four
    // UTF-16 units but three characters. Bullets are counted by character.
    field->setText(NSString::create("p\xF0\x9F\x98\x80x").get());
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022") << "a surrogate pair is one bullet";

    field->setSecureTextEntry(false);
    // Without a border, what is drawn in the field can only be text, so the ink test measures the
    // placeholder and nothing else.
    field->setBorderStyle(UITextBorderStyleNone);
    field->setText("");
    field->setPlaceholder(NSString::create("Name").get());
    EXPECT_GT(inkIn(field.get()).size.width, 0) << "the placeholder draws";
    field->setPlaceholder(nullptr);
    EXPECT_TRUE(CGRectIsNull(inkIn(field.get()))) << "an empty field without placeholder shows no text";
}

TEST_F(TextFieldTest, PropertiesReadAndSetThroughTheRuntimeAndLayouts)
{
    auto owner = make<TextInputTestTarget>();
    Ref<NSError> error;
    // The layout gives enums as plain numbers: 3, 7 and 9 come back below as the rounded border,
    // the email keyboard and the Done key.
    Ref<UIView> root = UILayoutLoader::loadLayout(R"({"view": {"subviews": [{"class": "UITextField", "frame": [0, 0, 200, 30],
        "properties": {"text": "hi", "placeholder": "Type", "borderStyle": 3, "clearButtonMode": 1, "keyboardType": 7,
        "returnKeyType": 9, "secureTextEntry": true, "clearsOnBeginEditing": true, "textAlignment": 1}}]}})",
        owner.get(), &error);
    // The message is built only when the check fails, and the error may be null even then, so it
    // is tested first.
    ASSERT_TRUE(root) << (error ? error->description() : "");
    auto* loaded = objc_cast<UITextField>(root->subviewList().front().get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(text(loaded->text()), "hi");
    EXPECT_EQ(text(loaded->placeholder()), "Type");
    EXPECT_EQ(loaded->borderStyle(), UITextBorderStyleRoundedRect);
    EXPECT_EQ(loaded->keyboardType(), UIKeyboardTypeEmailAddress);
    EXPECT_EQ(loaded->returnKeyType(), UIReturnKeyDone);
    EXPECT_TRUE(loaded->isSecureTextEntry());

    // Reading a key that the class does not know throws, so this shows that each name resolves;
    // the values themselves are not compared.
    for (const char* key : { "text", "placeholder", "font", "textColor", "adjustsFontSizeToFitWidth", "minimumFontSize", "editing",
             "clearsOnBeginEditing", "borderStyle", "clearButtonMode", "leftView", "leftViewMode", "rightView", "rightViewMode",
             "autocapitalizationType", "autocorrectionType", "keyboardType", "spellCheckingType", "delegate" })
        EXPECT_NO_THROW(loaded->valueForKey(key)) << key;
    EXPECT_TRUE(loaded->conformsToProtocol(objc_getProtocol("UIKeyInput")));
    EXPECT_TRUE(objc_getProtocol("UITextFieldDelegate"));
    EXPECT_TRUE(NSClassFromString("UIFieldEditor"));
}

TEST_F(TextFieldTest, ScreenshotShowsTheTypedTextAndTheKeyboard)
{
    tap(window.get(), { 100, 95 });
    for (const char* key : { "Shift-Key", "h", "e", "l", "l", "o" })
        tapKey(key);
    Ref<UIImage> shot = screenshot();
    ASSERT_TRUE(shot);
    // The picture is written to disk only when the variable is set. The checks below use the image
    // in memory either way.
    if (const char* folder = std::getenv("BV_SCREENSHOT_DIR"))
        UIImagePNGRepresentation(shot.get())->writeToFile(std::string(folder) + "/text-field-keyboard.png", false);
    // Dark ink of the typed text inside the field, and of key labels in the keyboard.
    auto dark = [](uint32_t pixel) { return ((pixel >> 8) & 0xff) < 0x60; };
    CGRect fieldInk = inkBox(shot->CGImage(), dark, CGRectMake(20, 80, 280, 31));
    EXPECT_FALSE(CGRectIsNull(fieldInk));
    CGRect keyInk = inkBox(shot->CGImage(), dark, CGRectMake(0, 568 - UIKeyboard::height, 320, UIKeyboard::height));
    // Ink more than 200 points wide means labels on many keys across the keyboard, not on one.
    EXPECT_GT(keyInk.size.width, 200);
}

// A long text (a pasted token) in a one-line field: while editing, the field
// is scrolled to the caret at its end, so texts that end alike look alike
// and the text reaches the caret; otherwise the field shows the start. On a
// plain field and on a search bar's.
TEST_F(TextFieldTest, ALongTextShowsItsEndWhileEditingAndItsStartOtherwise)
{
    auto bar = make<UISearchBar>(CGRectMake(0, 400, 320, 44));
    window->addSubview(bar.get());
    // The bar places its search field during layout, so this must come before the field's
    // rectangles are used.
    bar->layoutIfNeeded();
    std::string ending;
    for (int i = 0; i < 8; ++i)
        ending += "0123456789";
    // The two texts differ in their first 3000 characters and share the last 80. Those 80 digits
    // have to be wider than the field, so that nothing of the different part shows while the end
    // is in view.
    const std::string one = std::string(3000, 'a') + ending;
    const std::string other = std::string(3000, 'b') + ending;
    auto dark = [](uint32_t pixel) { return ((pixel >> 8) & 0xff) < 0x60; };
    for (UITextField* subject : { field.get(), static_cast<UITextField*>(bar->searchField()) }) {
        const std::string name = NSStringFromClass(subject->isa());
        // Sets the text and takes the picture in one step, so the result depends on whether the
        // field is editing at that moment. The class and state names keep the pictures of the two
        // fields apart.
        auto look = [&](const std::string& text, const char* state) {
            subject->setText(text);
            return uikit_test::screenshot(window.get(), ("long-text-" + name + "-" + state).c_str());
        };
        // Focus comes before the first look, because the text must be set while the field is
        // editing for it to scroll to the caret.
        ASSERT_TRUE(subject->becomeFirstResponder()) << name;
        Ref<UIImage> editingOne = look(one, "editing");
        Ref<UIImage> editingOther = look(other, "editing-other");
        EXPECT_EQ(differingPixels(editingOne->CGImage(), editingOther->CGImage()), 0u) << name;
        // The caret and the text area are both brought into window coordinates, the ones the
        // screenshot uses, so they can be compared with each other and with the ink.
        CGRect caret = subject->fieldEditor()->convertRectToView(subject->fieldEditor()->caretRect(), window.get());
        CGRect text = subject->convertRectToView(subject->textRectForBounds(subject->bounds()), window.get());
        EXPECT_EQ(CGRectGetMaxX(caret), CGRectGetMaxX(text)) << name << ": the caret at the end of the room";
        CGRect ink = inkBox(editingOne->CGImage(), dark, text);
        EXPECT_LE(ink.origin.x, text.origin.x + 2) << name << ": the text fills the field";
        EXPECT_GE(CGRectGetMaxX(ink), caret.origin.x - 3) << name << ": and reaches the caret";

        subject->resignFirstResponder();
        // No longer editing, the field shows the start, where one text has "a" and the other "b",
        // so the pictures must differ. The two looks may run in either order, since each sets its
        // own text.
        EXPECT_NE(differingPixels(look(one, "shown")->CGImage(), look(other, "shown-other")->CGImage()), 0u) << name;
    }
}
