/*
 * Turns touches on a grid of key views into text for the first responder. rowsFor is the single
 * table of keys: rebuildKeys makes the views from it, layoutSubviews walks it again in the same
 * order to size them, and findKey searches it for a character. Finger touches and simulated ones
 * go through the same handlers, which pass the key under the lifted touch to pressKey. A change of
 * shift or plane replaces all key views, so code that runs across a press must hold references.
 */
#include "UIKeyboardLayoutStar.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "UIColor.h"
#include "UIKeyboardSyntheticTouch.h"
#include "UIWindow.h"

#include <cctype>

OBJC_IMPLEMENT_CLASS(UIKeyboardLayoutStar)

namespace {

constexpr const char* returnKey = "Return-Key";
constexpr const char* enterKey = "Enter-Key";
constexpr const char* dismissKey = "Dismiss-Key";
constexpr const char* shiftKey = "Shift-Key";
constexpr const char* deleteKey = "Delete-Key";
constexpr const char* moreKey = "More-Key";
constexpr const char* spaceKey = "Space-Key";

// `name` identifies the key and stays the same under shift; `represented` is the text it types,
// empty for keys that perform an action instead; `display` is the label. `units` is the width in
// tenths of the keyboard's width.
struct KeySpec {
    std::string name;
    std::string represented;
    std::string display;
    UIKBDisplayType hint;
    double units;
};

using Row = std::vector<KeySpec>;

KeySpec character(const std::string& text, double units = 1)
{
    return { text, text, text, UIKBDisplayTypeString, units };
}

std::vector<KeySpec> characters(std::string_view text)
{
    std::vector<KeySpec> keys;
    // Splits by byte, so the text must be ASCII; a multi-byte UTF-8 character would become several
    // broken keys.
    for (char c : text)
        keys.push_back(character(std::string(1, c)));
    return keys;
}

const char* returnTitle(UIReturnKeyType type)
{
    switch (type) {
    case UIReturnKeyGo: return "Go";
    case UIReturnKeyGoogle: return "Google";
    case UIReturnKeyJoin: return "Join";
    case UIReturnKeyNext: return "Next";
    case UIReturnKeyRoute: return "Route";
    case UIReturnKeySearch: return "Search";
    case UIReturnKeySend: return "Send";
    case UIReturnKeyYahoo: return "Yahoo";
    case UIReturnKeyDone: return "Done";
    case UIReturnKeyEmergencyCall: return "Emergency Call";
    // Any other value, the default type included, gets the lower-case title.
    default: return "return";
    }
}

// Rows of ten units each, top to bottom.
std::vector<Row> rowsFor(UIKeyboardLayoutStar::Plane plane, bool shifted, UIReturnKeyType returnType)
{
    std::vector<Row> rows;
    if (plane == UIKeyboardLayoutStar::Plane::Letters) {
        auto letters = [&](std::string_view text) {
            std::vector<KeySpec> keys = characters(text);
            // Shift changes what is typed and shown but not the name: the shifted "q" key is still
            // named "q" and types "Q".
            if (shifted) {
                for (KeySpec& key : keys)
                    key.represented = key.display = std::string(1, static_cast<char>(std::toupper(key.name[0])));
            }
            return keys;
        };
        rows.push_back(letters("qwertyuiop"));
        Row middle = letters("asdfghjkl");
        // Nine keys have to fill ten units: 7 x 1 + 2 x 1.5 = 10.
        middle.front().units = middle.back().units = 1.5;
        rows.push_back(middle);
        // Shift and delete at 1.5 units each flank seven letters, again ten units.
        Row bottom { { shiftKey, "", "\u21e7", UIKBDisplayTypeShift, 1.5 } };
        for (KeySpec& key : letters("zxcvbnm"))
            bottom.push_back(key);
        bottom.push_back({ deleteKey, "", "\u232b", UIKBDisplayTypeDelete, 1.5 });
        rows.push_back(bottom);
    } else {
        rows.push_back(characters("1234567890"));
        rows.push_back(characters("-/:;()$&@\""));
        // 1.5 for "#", seven single units and 1.5 for delete make ten.
        Row bottom { character("#", 1.5) };
        for (KeySpec& key : characters(".,?!'_+"))
            bottom.push_back(key);
        bottom.push_back({ deleteKey, "", "\u232b", UIKBDisplayTypeDelete, 1.5 });
        rows.push_back(bottom);
    }
    // The widths add up to ten: 1.25 + 1.25 + 3.75 + 1.5 + 2.25. Enter and Return both type a
    // newline; Enter comes first, so a search by text finds that one.
    rows.push_back({
        { moreKey, "", plane == UIKeyboardLayoutStar::Plane::Letters ? "123" : "ABC", UIKBDisplayTypeInputModeSwitch, 1.25 },
        { dismissKey, "", "\u2304", UIKBDisplayTypeDismiss, 1.25 },
        { spaceKey, " ", "space", UIKBDisplayTypeSpace, 3.75 },
        { enterKey, "\n", "enter", UIKBDisplayTypeReturn, 1.5 },
        { returnKey, "\n", returnTitle(returnType), UIKBDisplayTypeReturn, 2.25 },
    });
    return rows;
}

// Where a character has its key: the plane and the shift state.
bool findKey(const std::string& text, UIReturnKeyType returnType, UIKeyboardLayoutStar::Plane& plane, bool& shifted)
{
    // The first match wins, so a key present on both planes resolves to unshifted letters.
    // Simulating a space on the numbers plane therefore switches back to letters first.
    for (auto candidate : { UIKeyboardLayoutStar::Plane::Letters, UIKeyboardLayoutStar::Plane::Numbers }) {
        for (bool shift : { false, true }) {
            // The numbers plane has no shifted form; a second pass would search the same keys.
            if (shift && candidate == UIKeyboardLayoutStar::Plane::Numbers)
                continue;
            for (const Row& row : rowsFor(candidate, shift, returnType)) {
                for (const KeySpec& key : row) {
                    // Action keys represent an empty string, so an empty text would match shift.
                    // The caller rejects empty text beforehand.
                    if (key.represented == text) {
                        plane = candidate;
                        shifted = shift;
                        return true;
                    }
                }
            }
        }
    }
    // `plane` and `shifted` are left unset here; read them only after a true result.
    return false;
}

UITouch* firstTouch(NSArray* touches)
{
    // The handlers follow this one touch and ignore others in the same set.
    return touches ? objc_cast<UITouch>(touches->firstObject()) : nullptr;
}

}

UIKeyboardLayoutStar::UIKeyboardLayoutStar(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    setMultipleTouchEnabled(true);
    rebuildKeys();
}

void UIKeyboardLayoutStar::reset(UIReturnKeyType type)
{
    m_plane = Plane::Letters;
    m_shifted = false;
    m_returnKeyType = type;
    rebuildKeys();
}

void UIKeyboardLayoutStar::rebuildKeys()
{
    // Clearing the vector alone would leave the old keys in the view hierarchy.
    for (auto& keyView : m_keyViews)
        keyView->removeFromSuperview();
    m_keyViews.clear();
    for (const Row& row : rowsFor(m_plane, m_shifted, m_returnKeyType)) {
        for (const KeySpec& spec : row) {
            auto key = make<UIKBTree>(spec.name, spec.represented, spec.display, spec.hint);
            auto keyView = make<UIKBKeyView>(CGRectZero, key.get());
            // The shift key alone is drawn active, and only while shift is on.
            keyView->setActive(spec.name == shiftKey && m_shifted);
            addSubview(keyView.get());
            m_keyViews.push_back(keyView);
        }
    }
    setNeedsLayout();
    // New key views start with an empty frame. Laying out at once lets a simulated touch find the
    // next key right after a shift or plane change.
    layoutIfNeeded();
}

void UIKeyboardLayoutStar::layoutSubviews()
{
    std::vector<Row> rows = rowsFor(m_plane, m_shifted, m_returnKeyType);
    CGRect area = bounds();
    // In a 320 by 216 area a unit is 32 wide and each of the four rows 54 high, so "a" covers x 0
    // to 48 in the second row and "s" starts at 48.
    CGFloat unit = area.size.width / 10;
    CGFloat rowHeight = area.size.height / static_cast<CGFloat>(rows.size());
    size_t index = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        CGFloat x = 0;
        for (const KeySpec& spec : rows[r]) {
            // Guards against a layout pass that runs while there are fewer views than table
            // entries.
            if (index >= m_keyViews.size())
                return;
            // Frames tile the area, so every touch lands on a key.
            m_keyViews[index++]->setFrame(CGRectMake(x, rowHeight * r, unit * spec.units, rowHeight));
            x += unit * spec.units;
        }
    }
}

UIKBKeyView* UIKeyboardLayoutStar::keyViewNamed(std::string_view name) const
{
    for (auto& keyView : m_keyViews) {
        if (keyView->key()->name()->UTF8String() == name)
            return keyView.get();
    }
    return nullptr;
}

UIKBKeyView* UIKeyboardLayoutStar::keyViewAtPoint(CGPoint point) const
{
    for (auto& keyView : m_keyViews) {
        if (CGRectContainsPoint(keyView->frame(), point))
            return keyView.get();
    }
    return nullptr;
}

void UIKeyboardLayoutStar::highlight(UIKBKeyView* keyView)
{
    // At most one key stays lit; null matches none and clears them all.
    for (auto& each : m_keyViews)
        each->setHighlighted(each.get() == keyView);
}

void UIKeyboardLayoutStar::typeIntoFirstResponder(NSString* text)
{
    // Held for the length of the call, because inserting text can run code that changes the focus.
    Ref<UIResponder> responder(UIResponder::currentFirstResponder());
    if (responder && responder->respondsToSelector("insertText:"_sel))
        msgSend(responder.get(), "insertText:"_sel, text);
}

void UIKeyboardLayoutStar::pressKey(UIKBTree* key)
{
    if (!key)
        return;
    // Dismissing can empty the keyboard's slot and release this view while the method is still
    // running.
    KeepAlive keep(this);
    // rebuildKeys drops the key views and with them their keys; this reference keeps `key`, and
    // the `name` taken from it, valid.
    Ref<UIKBTree> held(key);
    const std::string& name = key->name()->UTF8String();
    if (name == shiftKey) {
        m_shifted = !m_shifted;
        rebuildKeys();
    } else if (name == moreKey) {
        m_plane = m_plane == Plane::Letters ? Plane::Numbers : Plane::Letters;
        // Changing plane in either direction ends shift, so letters come back in lower case.
        m_shifted = false;
        rebuildKeys();
    } else if (name == deleteKey) {
        Ref<UIResponder> responder(UIResponder::currentFirstResponder());
        if (responder && responder->respondsToSelector("deleteBackward"_sel))
            msgSend(responder.get(), "deleteBackward"_sel);
    } else if (name == dismissKey) {
        // Resigning hides the keyboard, this view included.
        Ref<UIResponder> responder(UIResponder::currentFirstResponder());
        if (responder)
            responder->resignFirstResponder();
    } else if (!key->representedString()->UTF8String().empty()) {
        // Inserting text may move the focus and reset the keyboard. Testing shift before and after
        // skips a second rebuild when that has already cleared it.
        bool wasShifted = m_shifted;
        typeIntoFirstResponder(key->representedString());
        // Shift holds for one character.
        if (wasShifted && m_shifted) {
            m_shifted = false;
            rebuildKeys();
        }
    }
}

void UIKeyboardLayoutStar::touchesBeganImpl(NSArray* touches, UIEvent*)
{
    if (UITouch* touch = firstTouch(touches))
        highlight(keyViewAtPoint(touch->locationInView(this)));
}

void UIKeyboardLayoutStar::touchesMovedImpl(NSArray* touches, UIEvent*)
{
    if (UITouch* touch = firstTouch(touches))
        highlight(keyViewAtPoint(touch->locationInView(this)));
}

void UIKeyboardLayoutStar::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    UITouch* touch = firstTouch(touches);
    // Cleared before the press, which may replace the key views or take the keyboard down.
    highlight(nullptr);
    if (!touch)
        return;
    // The lift position counts, so a finger that slides from "q" to "w" types "w".
    if (UIKBKeyView* keyView = keyViewAtPoint(touch->locationInView(this)))
        pressKey(Ref<UIKBTree>(keyView->key()).get());
}

void UIKeyboardLayoutStar::touchesCancelledImpl(NSArray*, UIEvent*)
{
    highlight(nullptr);
}

void UIKeyboardLayoutStar::touchKeyView(UIKBKeyView* keyView, CGPoint errorVector)
{
    UIWindow* keyboardWindow = window();
    // Without a window there are no window coordinates to give the touch, so nothing is pressed.
    if (!keyView || !keyboardWindow)
        return;
    KeepAlive keep(this);
    CGRect frame = keyView->frame();
    // Key frames are in this view's coordinates, while the touch stores a window location. With
    // the keyboard at y 264 on a 320-wide screen, the centre of "q" (16, 27) becomes (16, 291). An
    // error vector of (40, 0) moves it to x 56, which lands on "w" and types that instead.
    CGPoint point = convertPointToView({ CGRectGetMidX(frame) + errorVector.x, CGRectGetMidY(frame) + errorVector.y }, keyboardWindow);
    auto touch = make<UIKeyboardSyntheticTouch>();
    touch->setWindow(keyboardWindow);
    touch->setView(this);
    touch->setTapCount(1);
    touch->setIsTap(true);
    // Through the runtime, as the platform's keyboard sets it. The class
    // inherits UITouch's setter (a bool flag), so a patch that adds the
    // one-byte form only when the method is missing never replaces it.
    msgSend(touch.get(), "_setLocationInWindow:resetPrevious:"_sel, point, true);
    Ref<NSArray> touches = NSArray::arrayWithObjects({ touch });
    touch->setPhase(UITouchPhaseBegan);
    touchesBegan(touches.get(), nullptr);
    touch->setPhase(UITouchPhaseEnded);
    touchesEnded(touches.get(), nullptr);
}

// Characters are typed the way the agent sends them: one UTF-16 unit at a
// time. A character without a key (accented letters, emoji sent whole, ...)
// is inserted directly, through the same delegate checks as a key. Half of
// a surrogate pair cannot be held in text and arrives as U+FFFD; it is
// dropped, so a character outside the Basic Multilingual Plane sent in halves
// types nothing rather than two replacement characters.
void UIKeyboardLayoutStar::simulateTouchForCharacter(NSString* character, CGPoint errorVector, bool, bool)
{
    if (!character || character->UTF8String().empty() || character->UTF8String() == "\uFFFD")
        return;
    // The touches below can hide the keyboard and release this view.
    KeepAlive keep(this);
    const std::string& text = character->UTF8String();
    Plane plane;
    bool shifted;
    if (!findKey(text, m_returnKeyType, plane, shifted)) {
        // Plane and shift stay as they are, since no key is touched.
        typeIntoFirstResponder(character);
        return;
    }
    // The plane key goes first because it clears shift. For "A" on the numbers plane: the plane
    // key gives unshifted letters, shift gives capitals, the "A" key types, and shift drops again.
    if (plane != m_plane)
        touchKeyView(keyViewNamed(moreKey), CGPointZero);
    // Works both ways: a lower-case letter typed while shift is on turns it off first.
    if (shifted != m_shifted)
        touchKeyView(keyViewNamed(shiftKey), CGPointZero);
    // Walks a copy of the references, as the touch can rebuild m_keyViews in the middle of the
    // loop. It also searches afresh, since the presses above replaced the views.
    for (auto& keyView : std::vector<Ref<UIKBKeyView>>(m_keyViews)) {
        if (keyView->key()->representedString()->UTF8String() == text) {
            touchKeyView(keyView.get(), errorVector);
            return;
        }
    }
}

void UIKeyboardLayoutStar::describe(objc::ClassBuilder<UIKeyboardLayoutStar>& b)
{
    // The last two arguments belong to the selector but have no effect on what is typed.
    b.method<&UIKeyboardLayoutStar::simulateTouchForCharacter>("simulateTouchForCharacter:errorVector:shouldTypeVariants:baseKeyForVariants:");
}
