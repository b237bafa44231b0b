/*
 * Follows a touch on the keyboard from start to end and records it when it began on one of three
 * named keys. Responder events of text fields switch the recording on and off through
 * m_shouldRecordSpecialKeys. The start of a touch stores the key's name and window rectangle; the
 * end compares against them, records the press and clears both.
 */
#include "UIKeyboardTranslator.h"

#include "BVKeyboardDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSValue.h"
#include "UIDevice+Utility.h"
#include "UIDevice.h"
#include "UIKBKeyView.h"
#include "UITextField.h"
#include "UIView+BVHierarchy.h"

#include <array>
#include <string_view>

OBJC_IMPLEMENT_CLASS(UIKeyboardTranslator)

namespace {

// Compared with the key's name exactly, and later passed to BVKeyboardDescriptor to get the
// interaction type.
constexpr std::array<std::string_view, 3> kSpecialKeys { "Return-Key", "Enter-Key", "Dismiss-Key" };

bool isTextFieldView(UIView* view)
{
    return view && (view->isKindOf<UITextField>() || BVTranslator::isViewOfClassNamed(view, "UIFieldEditor"));
}

CGRect keyRectInWindow(UIView* keyView)
{
    // A frame is in the superview's coordinates, and converting to a null view gives window
    // coordinates, which is what touch locations are compared in. Without a superview the frame is
    // returned unconverted.
    UIView* superview = keyView->superview();
    if (!superview)
        return keyView->frame();
    return superview->convertRectToView(keyView->frame(), nullptr);
}

}

bool UIKeyboardTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    if (event->type() == BVEventTypeResponder) {
        // Never taken: the text translators need these events too.
        if (isTextFieldView(event->view())) {
            if (event->subtype() == BVEventSubtypeBecomeFirstResponder)
                m_shouldRecordSpecialKeys = true;
            else if (event->subtype() == BVEventSubtypeResignFirstResponder)
                m_shouldRecordSpecialKeys = false;
        }
        return false;
    }
    auto* touches = objc_cast<BVTouchesEvent>(event);
    // The exact class: views that merely descend from the key area are not keyboards.
    if (!m_shouldRecordSpecialKeys || !touches || !touches->view() || touches->view()->isa()->name() != "UIKeyboardLayoutStar")
        return false;
    return translateKeyTouch(touches);
}

bool UIKeyboardTranslator::translateKeyTouch(BVTouchesEvent* touches)
{
    // Where the touch began decides, at its start and at its end alike.
    std::optional<CGPoint> location = firstTouchLocation(touches);
    if (beganOffer(touches)) {
        UIKBKeyView* key = location ? specialKeyForTouch(*location, touches->view()) : nullptr;
        // A hint of 0 stands for an ordinary key, whose touch is left to others.
        if (!key || displayTypeHintForSpecialKey(key) == 0)
            return false;
        NSString* name = key->key() ? key->key()->name() : nullptr;
        // A key with a hint but a name outside the list still takes the start of the touch, yet
        // stores nothing to record at its end.
        for (std::string_view special : kSpecialKeys) {
            if (name && name->UTF8String() == special) {
                m_specialKeyType = NSString::create(std::string(special));
                m_specialKeyRect = keyRectInWindow(key);
            }
        }
        return true;
    }
    if (!endedOffer(touches))
        return false;
    bool pressed = m_specialKeyType && location && CGRectContainsPoint(m_specialKeyRect, *location);
    if (pressed) {
        long interaction = BVKeyboardDescriptor::stringToInteractionType(m_specialKeyType.get());
        recordWithQueryOf(touches->element(), [interaction](BVJSONQuery* query) {
            Ref<BVKeyboardDescriptor> key = BVKeyboardDescriptor::keyboardKeyDescriptorWithQuery(query);
            key->setInteractionType(interaction);
            return key;
        });
    }
    // Cleared at every end, pressed or not, so that a later touch cannot match the key of an
    // earlier one.
    m_specialKeyType = nullptr;
    m_specialKeyRect = CGRectZero;
    return pressed;
}

UIKBKeyView* UIKeyboardTranslator::specialKeyForTouch(CGPoint locationInWindow, UIView* keyboardView)
{
    if (!isViewOfClassNamed(keyboardView, "UIKeyboardLayoutStar"))
        return nullptr;
    Ref<NSArray> keys = BVHierarchy::bvSubviewsOfType(keyboardView, UIKBKeyView::staticClass());
    for (NSUInteger index = 0; keys && index < keys->count(); ++index) {
        auto* key = objc_cast<UIKBKeyView>(keys->objectAtIndex(index));
        if (!key)
            continue;
        CGRect rect = keyRectInWindow(key);
        // The rectangle's left and top edges count as inside, its right and bottom edges as
        // outside. Of two keys spanning x 0 to 32 and 32 to 64, a point at x 32 hits just the
        // second.
        if (CGRectContainsPoint(rect, locationInWindow)) {
            NSLog("%@: %@ ... %@", key->key() ? key->key()->name() : nullptr, NSString::create(NSStringFromCGRect(rect)),
                NSString::create(NSStringFromCGPoint(locationInWindow)));
            return key;
        }
    }
    return nullptr;
}

NSInteger UIKeyboardTranslator::displayTypeHintForSpecialKey(UIKBKeyView* keyView)
{
    UIKBTree* key = keyView ? keyView->key() : nullptr;
    if (!key)
        return 0;
    // From system version 5.0 the hint is read from the key's properties. If they lack the entry
    // the result is 0, with no fallback to the key's own hint; that one serves older systems and
    // keys without properties.
    if (!systemVersionIsLessThan(UIDevice::currentDevice(), "5.0") && key->properties()) {
        auto* hint = objc_cast<NSNumber>(key->properties()->objectForKey("KBdisplayTypeHint"));
        return hint ? hint->integerValue() : 0;
    }
    return key->displayTypeHint();
}

void UIKeyboardTranslator::describe(objc::ClassBuilder<UIKeyboardTranslator>&)
{
}
