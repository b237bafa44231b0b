/*
 * Carries out the typing command. The JSON coder fills in the text and delay, performOperation
 * checks the delay and passes control to the base class, and performOperationOnQueryable does the
 * typing on a matched control. That step focuses the control, insists on a keyboard, then either
 * lets the keyboard type or grows the control's text itself, depending on the system version. It
 * sleeps on the calling thread between characters, so a long text with a long delay holds that
 * thread for the whole time.
 */
#include "BVTypeStringDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "BVKeyboard.h"
#include "BVTextCommandSupport.h"
#include "BVTextValueAutomation.h"
#include "ClassBuilder.h"
#include "NSStringAdditions.h"
#include "NSThread.h"
#include "UIDevice+Utility.h"
#include "UIDevice.h"

OBJC_IMPLEMENT_CLASS(BVTypeStringDescriptor)

Ref<BVTypeStringDescriptor> BVTypeStringDescriptor::typeStringDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVTypeStringDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVTypeStringDescriptor::cmd()
{
    return NSString::create("ios.typeText");
}

Ref<NSArray> BVTypeStringDescriptor::requiredParams()
{
    // These names must match the keys read in initWithJSONCoder; "query" is the one that is not
    // decoded in this class.
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("strValue"), NSString::create("keyDelay") });
}

bool BVTypeStringDescriptor::performOperation(nlohmann::json& outResult)
{
    // Written so that NaN is refused too.
    if (!(m_keyDelay >= 0 && m_keyDelay <= kMaxKeyDelaySeconds)) {
        // The limits are written out in this text, so it has to change together with
        // kMaxKeyDelaySeconds. Both ends are accepted: 0 and 10 pass, -1 and 10.5 are refused.
        outResult = buildFailureResultWithReason("Key delay must be between 0 and 10 seconds.");
        return false;
    }
    return BVDescriptorAutomationHandler::performOperation(outResult);
}

std::vector<Protocol*> BVTypeStringDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVTypeStringDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* gestures = conformsTo<BVGestureAutomation>(queryable);
    if (!gestures)
        return true;
    // A control that already has the focus is not tapped again, so the tap and its wait are spent
    // only when focus has to move.
    if (!BVTextCommands::isFirstResponder(queryable)) {
        gestures->tap();
        NSThread::sleepForTimeInterval(kAfterFocusSeconds);
    }
    // Checked after the tap, since focusing the control is what brings the keyboard up.
    if (!BVKeyboard::keyboard()) {
        outResult = buildFailureResultWithReason("Keyboard could not be found.");
        return false;
    }
    if (systemVersionIsLessThan(UIDevice::currentDevice(), "8.0")) {
        if (Ref<BVKeyboard> keyboard = BVKeyboard::keyboard())
            keyboard->typeString(m_text.get(), m_keyDelay);
        return true;
    }
    auto* textControl = conformsTo<BVTextValueAutomationInternal>(queryable);
    if (!textControl || !m_text)
        return true;
    Ref<NSString> current = textControl->text();
    std::string working = current ? current->UTF8String() : std::string();
    // Counted as the text grows, not again for each character.
    NSUInteger workingLength = current ? current->length() : 0;
    std::string_view typed = m_text->UTF8String();
    // The index counts UTF-8 bytes while the range counts UTF-16 units. With "ab" in the control
    // and "é!" to type, "é" is asked for at 2 and moves the index by two bytes but the length by
    // one, so "!" is asked for at 3.
    for (size_t at = 0; at < typed.size();) {
        size_t length = BVTextCommands::codePointLength(typed, at);
        auto character = NSString::create(std::string(typed.substr(at, length)));
        // The change is asked for where it is made: after the text so far.
        NSRange range = NSMakeRange(workingLength, 0);
        workingLength += utf16Length(typed.substr(at, length));
        working.append(typed.substr(at, length));
        textControl->shouldChangeCharactersInRange(range, character.get());
        textControl->setText(NSString::create(working).get());
        // The wait follows the last character too: five characters at 0.2 s take at least 1 s.
        NSThread::sleepForTimeInterval(m_keyDelay);
        at += length;
    }
    return true;
}

void BVTypeStringDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // The keys here and in encodeWithJSONCoder must stay the same, or a descriptor would not
    // survive a round trip.
    m_text = coder->decodeObjectForKey("strValue");
    m_keyDelay = coder->decodeDoubleForKey("keyDelay");
}

void BVTypeStringDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeObject(m_text.get(), "strValue");
    coder->encodeDouble(m_keyDelay, "keyDelay");
}

void BVTypeStringDescriptor::describe(objc::ClassBuilder<BVTypeStringDescriptor>& builder)
{
    builder.classMethod<&BVTypeStringDescriptor::cmd>("cmd");
    builder.classMethod<&BVTypeStringDescriptor::requiredParams>("requiredParams");
    builder.property<&BVTypeStringDescriptor::text, &BVTypeStringDescriptor::setText>("text");
    builder.property<&BVTypeStringDescriptor::keyDelay, &BVTypeStringDescriptor::setKeyDelay>("keyDelay");
}
