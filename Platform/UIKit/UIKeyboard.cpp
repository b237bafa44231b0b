/*
 * Keeps one keyboard and its window alive from the moment a text input takes focus until no text
 * input has it. showForInput fills a function-local static slot, resets the key area for the
 * input's Return key and unhides the window; hideForInput empties the slot again. Window and
 * keyboard are set and cleared together, so activeKeyboard and keyboardWindow are both null while
 * nothing is shown.
 */
#include "UIKeyboard.h"

#include "ClassBuilder.h"
#include "UIColor.h"
#include "UIScreen.h"
#include "UITextEffectsWindow.h"

OBJC_IMPLEMENT_CLASS(UIKeyboard)

namespace {

struct KeyboardSlot {
    Ref<UITextEffectsWindow> window;
    Ref<UIKeyboard> keyboard;
};

KeyboardSlot& slot()
{
    static KeyboardSlot shown;
    return shown;
}

}

UIKeyboard::UIKeyboard(CGRect frame)
    : UIView(frame)
    , m_layout(make<UIKeyboardLayoutStar>(CGRectMake(0, 0, frame.size.width, frame.size.height)))
{
    setBackgroundColor(UIColor::colorWithRed(0.82, 0.84, 0.86, 1).get());
    addSubview(m_layout.get());
}

void UIKeyboard::showForInput(UIResponder* input)
{
    // A null input, or one that takes no key input, brings up no keyboard.
    auto* keyInput = dynamic_cast<UIKeyInput*>(input);
    if (!keyInput)
        return;
    KeyboardSlot& shown = slot();
    if (!shown.window) {
        // A fresh window each time, so it registers with the application
        // that is current now.
        CGRect screen = UIScreen::mainScreen()->bounds();
        shown.window = make<UITextEffectsWindow>(screen);
        // On a 320 by 480 screen the frame is (0, 264, 320, 216), flush with the bottom edge.
        shown.keyboard = make<UIKeyboard>(CGRectMake(0, screen.size.height - height, screen.size.width, height));
        shown.keyboard->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleTopMargin);
        shown.window->addSubview(shown.keyboard.get());
    }
    // Runs on every show: a second input reuses the window but starts on unshifted letters with
    // its own Return title.
    shown.keyboard->layout()->reset(keyInput->returnKeyType());
    shown.window->setHidden(false);
    shown.window->layoutIfNeeded();
}

void UIKeyboard::hideForInput(UIResponder*)
{
    // Focus decides here, not the argument, so moving from one text input to another keeps the
    // keyboard up.
    UIResponder* current = UIResponder::currentFirstResponder();
    if (current && dynamic_cast<UIKeyInput*>(current))
        return;
    KeyboardSlot& shown = slot();
    if (!shown.window)
        return;
    // Dispatch may still be inside a key of this window; it keeps its own
    // references for as long as it needs them.
    shown.window->setHidden(true);
    shown.window = nullptr;
    shown.keyboard = nullptr;
}

UIKeyboard* UIKeyboard::activeKeyboard()
{
    return slot().keyboard.get();
}

UITextEffectsWindow* UIKeyboard::keyboardWindow()
{
    return slot().window.get();
}

void UIKeyboard::layoutSubviews()
{
    m_layout->setFrame(bounds());
}

void UIKeyboard::describe(objc::ClassBuilder<UIKeyboard>& b)
{
    b.property<&UIKeyboard::layout>("layout");
}
