/*
 * Puts text into a text control, either directly or by typing it on the on-screen keyboard. The
 * direct way is a single call; the typed way gives the control the focus, finds the keyboard,
 * checks that the focus arrived, clears the old text and then types. The order matters, since keys
 * go to whatever holds the focus.
 */
#include "BVSetTextDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "BVKeyboard.h"
#include "BVTextCommandSupport.h"
#include "BVTextValueAutomation.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSetTextDescriptor)

Ref<BVSetTextDescriptor> BVSetTextDescriptor::setTextDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSetTextDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSetTextDescriptor::cmd()
{
    return NSString::create("ios.text.setText");
}

Ref<NSArray> BVSetTextDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("text"), NSString::create("typeText") });
}

std::vector<Protocol*> BVSetTextDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol(), BVTextValueAutomation::protocol() };
}

bool BVSetTextDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* textControl = conformsTo<BVTextValueAutomation>(queryable);
    auto* gestures = conformsTo<BVGestureAutomation>(queryable);
    // Both interfaces are required even for a direct set, which uses only the text one.
    if (!textControl || !gestures)
        return true;
    // Zero sets the text directly; any other value, not just 1, goes through the keyboard.
    if (m_setTextActionType == 0) {
        textControl->setText(m_text.get());
        return true;
    }
    // This asks about the view itself, while holdsFocus below also accepts a view inside it. A
    // search bar whose inner field has the focus is therefore tapped again and then passes the
    // later check.
    if (!BVTextCommands::isFirstResponder(queryable))
        gestures->tap();
    Ref<BVKeyboard> keyboard = BVKeyboard::keyboard();
    if (!keyboard) {
        outResult = buildFailureResultWithReason("Keyboard could not be found.");
        return true;
    }
    // The keyboard may belong to another field that kept the focus.
    if (!BVTextCommands::holdsFocus(queryable)) {
        outResult = buildFailureResultWithReason("The field did not take the focus; nothing was typed.");
        return false;
    }
    // Clearing waits until the keyboard and the focus are confirmed, so a command that stops
    // earlier leaves the old text in place. Without it, typing "xy" after an existing "abc" would
    // give "abcxy".
    textControl->setText(NSString::create("").get());
    keyboard->typeString(m_text.get(), BVTextCommands::kTypingDelaySeconds);
    return true;
}

void BVSetTextDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_text = coder->decodeObjectForKey("text");
    // JSON holds only a yes or no here, so decoding gives 1 or 0; other values can come only from
    // the setter.
    m_setTextActionType = coder->decodeBoolForKey("typeText") ? 1 : 0;
}

void BVSetTextDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeObject(m_text.get(), "text");
    // The key is written although its value is fixed, because requiredParams lists it.
    coder->encodeBool(false, "typeText");
}

void BVSetTextDescriptor::describe(objc::ClassBuilder<BVSetTextDescriptor>& builder)
{
    builder.classMethod<&BVSetTextDescriptor::cmd>("cmd");
    builder.classMethod<&BVSetTextDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSetTextDescriptor::text, &BVSetTextDescriptor::setText>("text");
    builder.property<&BVSetTextDescriptor::setTextActionType, &BVSetTextDescriptor::setSetTextActionType>("setTextActionType");
}
