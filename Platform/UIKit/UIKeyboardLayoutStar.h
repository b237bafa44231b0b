#pragma once

#include "UIKBKeyView.h"
#include "UITextInputTraits.h"
#include "UIView.h"

#include <vector>

class UITouch;

// The key area of the on-screen keyboard: one UIKBKeyView per key, laid out
// in four rows, on one of two planes (letters, or digits and punctuation).
// A touch that lifts over a key presses it; a pressed key types into the
// first responder through its UIKeyInput methods (sent through the runtime),
// so the control's delegate checks apply as for any typing.
class UIKeyboardLayoutStar : public UIView {
    OBJC_CLASS(UIKeyboardLayoutStar, UIView)
public:
    explicit UIKeyboardLayoutStar(CGRect frame = CGRectZero);

    enum class Plane { Letters, Numbers };
    Plane plane() const { return m_plane; }
    bool isShifted() const { return m_shifted; }
    // Back to lower-case letters with the Return key titled for `type`.
    void reset(UIReturnKeyType type);

    // Key views back to front, as laid out now.
    const std::vector<Ref<UIKBKeyView>>& keyViews() const { return m_keyViews; }
    UIKBKeyView* keyViewNamed(std::string_view name) const;
    UIKBKeyView* keyViewAtPoint(CGPoint point) const;

    // Presses the key as a lifted touch does.
    void pressKey(UIKBTree* key);

    // Types one character by touching its key with a UIKeyboardSyntheticTouch
    // at the key's centre moved by `errorVector`, first pressing shift or the
    // plane key when the character needs them. What happens to a character
    // without a key: see the implementation.
    void simulateTouchForCharacter(NSString* character, CGPoint errorVector, bool shouldTypeVariants, bool baseKeyForVariants);

    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;
    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UIKeyboardLayoutStar>& builder);

private:
    void rebuildKeys();
    void highlight(UIKBKeyView* keyView);
    void touchKeyView(UIKBKeyView* keyView, CGPoint errorVector);
    void typeIntoFirstResponder(NSString* text);

    std::vector<Ref<UIKBKeyView>> m_keyViews;
    Plane m_plane { Plane::Letters };
    bool m_shifted { false };
    UIReturnKeyType m_returnKeyType { UIReturnKeyDefault };
};
