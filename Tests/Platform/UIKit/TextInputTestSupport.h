/*
 * Gives text input tests a recording delegate, a recording control target and a fixture that can
 * press keyboard keys and capture what is drawn. The delegate and target are runtime classes whose
 * describe() functions bind C++ methods to the selectors the controls send. A test sets the
 * delegate's answers first, drives the control through taps or keys, and then reads the logs. The
 * drawing helpers render layers into a temporary image context, so tests can look at pixels
 * without a screen. On teardown the fixture ends editing before the base fixture is taken down.
 */
#pragma once

#include "InkTestSupport.h"
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIKeyboard.h"
#include "UITextEffectsWindow.h"
#include "UITextField.h"
#include "UIViewEndEditing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace uikit_test {

// Null becomes "(nil)", so a log can tell a missing string from an empty one.
inline std::string text(NSString* string)
{
    return string ? string->UTF8String() : "(nil)";
}

// A delegate of every text control: notes each call by selector, the
// replacement texts and ranges it was asked about, and answers as told.
class TextInputTestDelegate : public NSObject {
    OBJC_CLASS(TextInputTestDelegate, NSObject)
public:
    std::vector<std::string> calls;
    std::vector<std::string> replacements;
    std::vector<NSRange> ranges;
    // These three flags are the answers to the should-change, should-return and should-end
    // questions. The should-begin and should-clear questions are answered with true regardless.
    bool allowChanges = true;
    bool allowReturn = true;
    bool allowEnd = true;

    // Compares whole strings, so the selector must be spelled as the method below passes it to
    // note(), colons included.
    int count(const std::string& selector) const { return static_cast<int>(std::count(calls.begin(), calls.end(), selector)); }

    bool shouldBegin(NSObject*) { return note("textFieldShouldBeginEditing:", true); }
    void didBegin(NSObject*) { note("textFieldDidBeginEditing:", true); }
    bool shouldChange(NSObject*, NSRange range, NSString* replacement)
    {
        // The range and the replacement are added together, here and in the text view and search
        // bar versions, so entries with the same index in both vectors belong to one question.
        ranges.push_back(range);
        replacements.push_back(text(replacement));
        return note("textField:shouldChangeCharactersInRange:replacementString:", allowChanges);
    }
    bool shouldReturn(NSObject*) { return note("textFieldShouldReturn:", allowReturn); }
    bool shouldClear(NSObject*) { return note("textFieldShouldClear:", true); }
    bool shouldEnd(NSObject*) { return note("textFieldShouldEndEditing:", allowEnd); }
    void didEnd(NSObject*) { note("textFieldDidEndEditing:", true); }

    bool viewShouldChange(NSObject*, NSRange range, NSString* replacement)
    {
        ranges.push_back(range);
        replacements.push_back(text(replacement));
        return note("textView:shouldChangeTextInRange:replacementText:", allowChanges);
    }
    void viewDidChange(NSObject* view)
    {
        note("textViewDidChange:", true);
        // The sender arrives as a plain object, so its text is read by key. The temporary
        // reference keeps the string alive until text() has copied it.
        texts.push_back(text(objc_cast<NSString>(view->valueForKey("text").get())));
    }
    bool viewShouldBegin(NSObject*) { return note("textViewShouldBeginEditing:", true); }
    void viewDidBegin(NSObject*) { note("textViewDidBeginEditing:", true); }
    bool viewShouldEnd(NSObject*) { return note("textViewShouldEndEditing:", allowEnd); }
    void viewDidEnd(NSObject*) { note("textViewDidEndEditing:", true); }

    bool barShouldChange(NSObject*, NSRange range, NSString* replacement)
    {
        ranges.push_back(range);
        replacements.push_back(text(replacement));
        return note("searchBar:shouldChangeTextInRange:replacementText:", allowChanges);
    }
    void barTextDidChange(NSObject*, NSString* newText)
    {
        note("searchBar:textDidChange:", true);
        // The search bar passes the new text along, so nothing has to be read from the sender.
        texts.push_back(text(newText));
    }
    void barDidBegin(NSObject*) { note("searchBarTextDidBeginEditing:", true); }
    void barSearch(NSObject*) { note("searchBarSearchButtonClicked:", true); }
    void barCancel(NSObject*) { note("searchBarCancelButtonClicked:", true); }
    void barBookmark(NSObject*) { note("searchBarBookmarkButtonClicked:", true); }
    // The index becomes part of the logged name: choosing scope 1 logs
    // "searchBar:selectedScopeButtonIndexDidChange:1", and count() must be given that full string.
    void barScope(NSObject*, long index) { note(("searchBar:selectedScopeButtonIndexDidChange:" + std::to_string(index)).c_str(), true); }

    // Texts seen by the did-change calls.
    std::vector<std::string> texts;

    // One object can serve all three kinds of control because their selectors differ. Each
    // selector is written twice, here and in the note() call; a change to only one of them would
    // make the log disagree with what was sent.
    static void describe(objc::ClassBuilder<TextInputTestDelegate>& b)
    {
        b.adoptsProtocol("UITextFieldDelegate");
        b.method<&TextInputTestDelegate::shouldBegin>("textFieldShouldBeginEditing:");
        b.method<&TextInputTestDelegate::didBegin>("textFieldDidBeginEditing:");
        b.method<&TextInputTestDelegate::shouldChange>("textField:shouldChangeCharactersInRange:replacementString:");
        b.method<&TextInputTestDelegate::shouldReturn>("textFieldShouldReturn:");
        b.method<&TextInputTestDelegate::shouldClear>("textFieldShouldClear:");
        b.method<&TextInputTestDelegate::shouldEnd>("textFieldShouldEndEditing:");
        b.method<&TextInputTestDelegate::didEnd>("textFieldDidEndEditing:");
        b.adoptsProtocol("UITextViewDelegate");
        b.method<&TextInputTestDelegate::viewShouldChange>("textView:shouldChangeTextInRange:replacementText:");
        b.method<&TextInputTestDelegate::viewDidChange>("textViewDidChange:");
        b.method<&TextInputTestDelegate::viewShouldBegin>("textViewShouldBeginEditing:");
        b.method<&TextInputTestDelegate::viewDidBegin>("textViewDidBeginEditing:");
        b.method<&TextInputTestDelegate::viewShouldEnd>("textViewShouldEndEditing:");
        b.method<&TextInputTestDelegate::viewDidEnd>("textViewDidEndEditing:");
        b.adoptsProtocol("UISearchBarDelegate");
        b.method<&TextInputTestDelegate::barShouldChange>("searchBar:shouldChangeTextInRange:replacementText:");
        b.method<&TextInputTestDelegate::barTextDidChange>("searchBar:textDidChange:");
        b.method<&TextInputTestDelegate::barDidBegin>("searchBarTextDidBeginEditing:");
        b.method<&TextInputTestDelegate::barSearch>("searchBarSearchButtonClicked:");
        b.method<&TextInputTestDelegate::barCancel>("searchBarCancelButtonClicked:");
        b.method<&TextInputTestDelegate::barBookmark>("searchBarBookmarkButtonClicked:");
        b.method<&TextInputTestDelegate::barScope>("searchBar:selectedScopeButtonIndexDidChange:");
    }

private:
    // Hands the answer back so that a should-method can log and reply in one expression; the
    // did-methods ignore the result.
    bool note(const std::string& selector, bool answer)
    {
        calls.push_back(selector);
        return answer;
    }
};

// Counts a text field's control events and notes the text at each change.
class TextInputTestTarget : public NSObject {
    OBJC_CLASS(TextInputTestTarget, NSObject)
public:
    std::vector<std::string> textsAtChange;
    int editingDidBegin = 0;
    int editingDidEnd = 0;
    int didEndOnExit = 0;

    void changed(NSObject* sender)
    {
        // A sender that isn't a text field leaves no entry.
        if (auto* field = objc_cast<UITextField>(sender))
            textsAtChange.push_back(text(field->text()));
    }
    void began(NSObject*) { ++editingDidBegin; }
    void ended(NSObject*) { ++editingDidEnd; }
    void endOnExit(NSObject*) { ++didEndOnExit; }

    // These selectors are the ones a test registers with the control; which event leads to which
    // method is decided there.
    static void describe(objc::ClassBuilder<TextInputTestTarget>& b)
    {
        b.method<&TextInputTestTarget::changed>("changed:");
        b.method<&TextInputTestTarget::began>("began:");
        b.method<&TextInputTestTarget::ended>("ended:");
        b.method<&TextInputTestTarget::endOnExit>("endOnExit:");
    }
};

// The box around the pixels `isInk` accepts inside `area` (pixels).
template<typename IsInk>
CGRect inkBox(const CGImage* image, IsInk isInk, CGRect area)
{
    // The union of the null rectangle and a pixel is that pixel, so the first hit starts the box.
    // With no hit the result stays null, which differs from an empty box at the origin.
    CGRect box = CGRectNull;
    // The far edges are cut to the image, so an area may reach beyond it. The origin must not be
    // negative, because it is converted to an unsigned index. Fractions are dropped: an area from
    // 2.5 to 10.5 scans rows 2 to 9.
    for (size_t y = static_cast<size_t>(area.origin.y); y < std::min<size_t>(image->height(), static_cast<size_t>(CGRectGetMaxY(area))); ++y) {
        for (size_t x = static_cast<size_t>(area.origin.x); x < std::min<size_t>(image->width(), static_cast<size_t>(CGRectGetMaxX(area))); ++x) {
            // Each hit counts as a 1 × 1 square, so hits at (2, 3) and (5, 3) give a box at (2, 3)
            // that is 4 wide and 1 high.
            if (isInk(image->pixelAt(x, y)))
                box = CGRectUnion(box, CGRectMake(static_cast<CGFloat>(x), static_cast<CGFloat>(y), 1, 1));
        }
    }
    return box;
}

// A key window with text controls, the keyboard left hidden at the end.
class TextInputTest : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        window->setBackgroundColor(UIColor::whiteColor().get());
    }
    void TearDown() override
    {
        // The first responder may lie outside the app's window, so it is ended on its own before
        // the window's views. Both steps come before the base teardown, while the window is still
        // there to use.
        if (auto* view = objc_cast<UIView>(UIResponder::currentFirstResponder()))
            UIViewEndEditing(view, true);
        UIViewEndEditing(window.get(), true);
        UIKitTest::TearDown();
    }

    // Null when no keyboard is active, so callers have to check before using it.
    static UIKeyboardLayoutStar* layout()
    {
        UIKeyboard* keyboard = UIKeyboard::activeKeyboard();
        return keyboard ? keyboard->layout() : nullptr;
    }

    // Taps the centre of the named key, as a finger does.
    static void tapKey(const char* name)
    {
        // The ASSERT macros here leave only tapKey(); the test that called it carries on after
        // recording the failure.
        UIKeyboardLayoutStar* keys = layout();
        ASSERT_TRUE(keys) << "no keyboard for " << name;
        UIKBKeyView* key = keys->keyViewNamed(name);
        ASSERT_TRUE(key) << name;
        CGRect frame = key->frame();
        UIWindow* keyboardWindow = UIKeyboard::keyboardWindow();
        // The centre is converted from the layout's coordinates to the keyboard window's, since
        // that window receives the tap. A key at (10, 20) sized 30 × 40 is pressed at (25, 40) of
        // the layout.
        tap(keyboardWindow, keys->convertPointToView({ CGRectGetMidX(frame), CGRectGetMidY(frame) }, keyboardWindow));
    }

    // The ink of one view drawn alone, in points.
    static CGRect inkIn(UIView* view)
    {
        // A context that isn't opaque leaves undrawn pixels transparent, and scale 1 makes a pixel
        // equal a point, so the box needs no conversion.
        UIGraphicsBeginImageContextWithOptions(view->bounds().size, false, 1);
        view->layer()->renderInContext(UIGraphicsGetCurrentContext());
        Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        // Ink is a pixel with alpha above 0x40 whose green byte is below 0xc0: opaque black
        // counts, while white and nearly transparent pixels don't. This calls the inkBox that
        // takes two arguments, as the template above also needs an area.
        return inkBox(image->CGImage(), [](uint32_t pixel) { return (pixel >> 24) > 0x40 && ((pixel >> 8) & 0xff) < 0xc0; });
    }

    // The app's window with the keyboard window over it, at scale 1.
    Ref<UIImage> screenshot() const
    {
        UIGraphicsBeginImageContextWithOptions(window->bounds().size, true, 1);
        window->layer()->renderInContext(UIGraphicsGetCurrentContext());
        // Drawn second into the same context, so the keyboard covers the app's content as it does
        // on screen. Without a keyboard window the picture is the app's window alone.
        if (UITextEffectsWindow* keyboardWindow = UIKeyboard::keyboardWindow())
            keyboardWindow->layer()->renderInContext(UIGraphicsGetCurrentContext());
        Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
};

}
