/*
 * Carries a list of recorded touches between its JSON form and a replay on the found view.
 * Decoding leaves either a list or a failure text behind. A run looks at that text first, then
 * lets the base class take over, which leads to the replay with the list. Encoding turns the same
 * list back into text under the key that decoding reads.
 */
#include "BVTouchesDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
#include "NSError.h"
#include "NSLog.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(BVTouchesDescriptor)

BVTouchesDescriptor::BVTouchesDescriptor()
    : m_touchEventInfos(NSArray::array())
{
}

Ref<BVTouchesDescriptor> BVTouchesDescriptor::touchesDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVTouchesDescriptor>();
    descriptor->initWithQuery(query);
    descriptor->setAutoScroll(false);
    return descriptor;
}

Ref<NSString> BVTouchesDescriptor::cmd()
{
    return NSString::create("ios.touches");
}

Ref<NSArray> BVTouchesDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("touches") });
}

std::vector<Protocol*> BVTouchesDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVTouchesDescriptor::performOperation(nlohmann::json& outResult)
{
    // A non-empty text is the only sign of a failed decode. Checking it here keeps the empty list
    // left by that decode from being replayed as a success.
    if (!m_touchesFailure.empty()) {
        outResult = buildFailureResultWithReason(m_touchesFailure);
        return false;
    }
    return BVDescriptorAutomationHandler::performOperation(outResult);
}

bool BVTouchesDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    // This reference keeps the list alive through the replay, even if setTouchEventInfos puts
    // another one in the member meanwhile.
    Ref<NSArray> infos = m_touchEventInfos;
    auto replay = [&](BVGestureAutomation* g) { return g->playTouchEvents(infos.get()); };
    BVGestureResult result = BVGestureCommands::performWrapperGesture(queryable, replay);
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    // Reached only when the gesture was not refused, so a refusal is reported without the wait.
    // The sleep blocks the calling thread.
    NSThread::sleepForTimeInterval(kReplayWaitSeconds);
    return true;
}

void BVTouchesDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // Both fields are reset before reading, so decoding into a used descriptor cannot keep its
    // earlier touches or failure. A missing key then ends with an empty list and no failure.
    m_touchEventInfos = NSArray::array();
    m_touchesFailure.clear();
    std::optional<nlohmann::json> value = coder->decodeJsonForKey("touches");
    if (!value)
        return;
    if (!value->is_string()) {
        m_touchesFailure = "Invalid touches archive: the value is not text.";
        return;
    }
    Ref<NSError> error;
    Ref<NSArray> infos = BVTouchesEventInfo::touchesFromArchivedText(value->get_ref<const std::string&>(), &error);
    if (!infos) {
        m_touchesFailure = error ? error->localizedFailureReason() : std::string();
        // The fallback text is needed because performOperation takes an empty failure as a good
        // decode, and an error may come without a reason.
        if (m_touchesFailure.empty())
            m_touchesFailure = "Invalid touches archive.";
        return;
    }
    m_touchEventInfos = std::move(infos);
}

void BVTouchesDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // setTouchEventInfos accepts null, so a missing list is written as an empty one.
    Ref<NSArray> infos = m_touchEventInfos ? m_touchEventInfos : NSArray::array();
    Ref<NSError> error;
    std::string text = BVTouchesEventInfo::archivedTouchesText(infos.get(), &error);
    // Without "touches" the command is refused when sent; an empty text would
    // replay as nothing.
    if (error) {
        NSLog("BVTouchesDescriptor: %@", error->localizedFailureReason());
        return;
    }
    coder->encodeObject(NSString::create(text).get(), "touches");
}

void BVTouchesDescriptor::describe(objc::ClassBuilder<BVTouchesDescriptor>& builder)
{
    builder.classMethod<&BVTouchesDescriptor::cmd>("cmd");
    builder.classMethod<&BVTouchesDescriptor::requiredParams>("requiredParams");
    builder.property<&BVTouchesDescriptor::touchEventInfos, &BVTouchesDescriptor::setTouchEventInfos>("touchEventInfos");
}
