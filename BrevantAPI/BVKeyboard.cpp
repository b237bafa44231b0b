#include "BVKeyboard.h"

#include "BVApplication.h"
#include "BVQueryStart.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(BVKeyboard)

namespace {

constexpr const char* kTypingSelector = "simulateTouchForCharacter:errorVector:shouldTypeVariants:baseKeyForVariants:";

void ignoreLocation(NSObject*, SEL, CGPoint, signed char)
{
}

}

bool BVKeyboard::canWrapViewType(Class*, Class* viewType)
{
    Class* layout = NSClassFromString("UIKeyboardLayoutStar");
    return viewType && layout && viewType->isSubclassOfClass(layout);
}

Ref<BVKeyboard> BVKeyboard::keyboard()
{
    Class* layout = NSClassFromString("UIKeyboardLayoutStar");
    if (!layout)
        return nullptr;
    return objc_cast<BVKeyboard>(BVApplication::application()->find()->viewOfType(layout));
}

void BVKeyboard::patchUIKeyboardSyntheticTouch()
{
    Class* touchClass = NSClassFromString("UIKeyboardSyntheticTouch");
    SEL selector = "_setLocationInWindow:resetPrevious:"_sel;
    if (!touchClass || touchClass->instancesRespondToSelector(selector))
        return;
    objc::TypedImp implementation = objc::imp(&ignoreLocation);
    class_addMethod(touchClass, selector, implementation, *implementation.types);
}

void BVKeyboard::typeCharacter(NSString* character)
{
    onMainWithView([&](UIView* layout) {
        SEL selector = sel_registerName(kTypingSelector);
        if (!layout->respondsToSelector(selector))
            return;
        patchUIKeyboardSyntheticTouch();
        msgSend(layout, selector, character, CGPointZero, true, false);
    });
}

void BVKeyboard::typeString(NSString* string, double delay)
{
    if (!view() || !string || string->length() == 0)
        return;
    // Whole code points: a character outside the Basic Multilingual Plane
    // goes as one string, never as two lone halves. The keyboard has no key
    // for such a character (nor for accented letters); it inserts it into
    // the text directly, asking the delegate as a key would.
    std::u16string units = string->utf16();
    for (size_t i = 0; i < units.size();) {
        size_t length = 1;
        if (units[i] >= 0xD800 && units[i] <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            length = 2;
        typeCharacter(NSString::stringWithCharacters(std::u16string_view(units).substr(i, length)).get());
        NSThread::sleepForTimeInterval(delay);
        i += length;
    }
}

void BVKeyboard::describe(objc::ClassBuilder<BVKeyboard>& builder)
{
    builder.classMethod<&BVKeyboard::canWrapViewType>("canWrapViewType:");
}
