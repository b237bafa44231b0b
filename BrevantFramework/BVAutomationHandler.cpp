/*
 * Carries out what commands have in common: checking required parameters, bracketing the operation
 * with the overlay's gesture annotations, filling in a payload when the operation left none, and
 * attaching a screenshot. Control runs through execute, which calls the virtual performOperation
 * and then, if asked, goes to the main thread for the picture. The overlay is one process-wide
 * reference, and a command keeps the one it took at its start.
 */
#include "BVAutomationHandler.h"

#include "BVAnnotation.h"
#include "BVJSONCoder.h"
#include "BVRemoteAutomationMessage.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSData.h"
#include "UIApplication+Imaging.h"
#include "UIApplication.h"

#include <mutex>

OBJC_IMPLEMENT_CLASS(BVAutomationHandler)

namespace {

// Guards the reference below, not the overlay's own state.
std::mutex s_annotationMutex;
Ref<BVAnnotation> s_annotation;

// Ends the annotations also when the operation throws.
class GestureAnnotationScope {
public:
    explicit GestureAnnotationScope(Ref<BVAnnotation> annotation)
        : m_annotation(std::move(annotation))
    {
        if (m_annotation)
            m_annotation->beginGestureAnnotations();
    }
    ~GestureAnnotationScope()
    {
        if (m_annotation)
            m_annotation->endGestureAnnotations();
    }
    // A copy would end the annotations a second time when destroyed.
    GestureAnnotationScope(const GestureAnnotationScope&) = delete;
    GestureAnnotationScope& operator=(const GestureAnnotationScope&) = delete;

private:
    // Owned here, so the overlay that began the annotations is also the one that ends them, even
    // if the service is replaced in mid-command.
    Ref<BVAnnotation> m_annotation;
};

}

Ref<BVAnnotation> BVAutomationHandler::annotationService()
{
    std::lock_guard lock(s_annotationMutex);
    // The new reference is made under the lock, so a concurrent replacement cannot release the
    // overlay before the caller holds it.
    return s_annotation;
}

void BVAutomationHandler::setAnnotationService(Ref<BVAnnotation> annotation)
{
    std::lock_guard lock(s_annotationMutex);
    s_annotation = std::move(annotation);
}

bool BVAutomationHandler::requiredParamsExist(Class* cls, const nlohmann::json& params, std::string* failedParam)
{
    Ref<NSArray> required = msgSend<Ref<NSArray>>(cls, "requiredParams"_sel);
    if (!required)
        return true;
    for (const auto& entry : *required) {
        auto* name = objc_cast<NSString>(entry.get());
        // An entry that is not text names no parameter, so it is passed over.
        if (!name)
            continue;
        // The name is matched as a single key of the object; a dotted name is not followed as a
        // path.
        if (!params.is_object() || !params.contains(name->UTF8String())) {
            if (failedParam)
                *failedParam = name->UTF8String();
            return false;
        }
    }
    return true;
}

nlohmann::json BVAutomationHandler::buildSuccessResult() const
{
    return BVRemoteAutomationMessage::successPayloadWithParams();
}

nlohmann::json BVAutomationHandler::buildSuccessResultWithCustomParams(nlohmann::json params) const
{
    return BVRemoteAutomationMessage::successPayloadWithParams(std::move(params));
}

nlohmann::json BVAutomationHandler::buildFailureResultWithReason(std::string_view reason) const
{
    return BVRemoteAutomationMessage::failurePayloadWithReason(reason);
}

nlohmann::json BVAutomationHandler::failedQueryResult() const
{
    return buildFailureResultWithReason("Query failed: control not found.");
}

nlohmann::json BVAutomationHandler::execute(BVRemoteAutomationMessage*)
{
    // Null marks that the operation set nothing. A payload it did set is kept whatever the answer,
    // so answering yes with a failure payload still reports that failure.
    nlohmann::json payload;
    {
        // The inner block makes the annotations end before the screenshot is taken. If the
        // operation throws, they end as well, but the exception skips the screenshot and goes to
        // the caller.
        GestureAnnotationScope annotations(annotationService());
        bool succeeded = performOperation(payload);
        if (payload.is_null())
            payload = succeeded ? buildSuccessResult() : buildFailureResultWithReason(kUnreportedFailureReason);
    }
    if (m_takeScreenshot)
        payload = captureScreenshotToResultParams(std::move(payload));
    return payload;
}

nlohmann::json BVAutomationHandler::captureScreenshotToResultParams(nlohmann::json payload) const
{
    std::string text;
    // The block writes to the local `text` by reference, so this relies on dispatch_main_thread
    // finishing the block before it returns.
    dispatch_main_thread([&] {
        UIApplication* application = UIApplication::sharedApplication();
        if (!application)
            return;
        Ref<UIImage> image = Imaging::appScreenshotAtOrientation(application->statusBarOrientation());
        Ref<NSData> png = image ? UIImagePNGRepresentation(image.get()) : nullptr;
        if (png)
            text = png->base64Encoding();
    });
    if (text.empty() || !payload.is_object())
        return payload;
    // Existing params keep their other keys: {"a": 1} gains "screenshot" beside "a". Params of
    // another kind are replaced by a new object.
    auto params = payload.find("params");
    if (params != payload.end() && params->is_object())
        (*params)["screenshot"] = std::move(text);
    else
        payload["params"] = nlohmann::json { { "screenshot", std::move(text) } };
    return payload;
}

Ref<NSString> BVAutomationHandler::commandNameOfClass(Class* cls)
{
    static const SEL cmdSelector = "cmd"_sel;
    // The look-up comes before the send because a class without the method could not answer it.
    if (!cls || !cls->classMethod(cmdSelector))
        return nullptr;
    return msgSend<Ref<NSString>>(cls, cmdSelector);
}

bool BVAutomationHandler::performOperation(nlohmann::json& outResult)
{
    outResult = buildFailureResultWithReason("performOperation not implemented.");
    return false;
}

void BVAutomationHandler::initWithJSONCoder(BVJSONCoder* coder)
{
    // A subclass that overrides this has to call it, or "screenshot" is ignored for its command.
    m_takeScreenshot = coder->decodeBoolForKey("screenshot");
}

// Nothing is written, so the screenshot flag does not survive encoding.
void BVAutomationHandler::encodeWithJSONCoder(BVJSONCoder*)
{
}

void BVAutomationHandler::describe(objc::ClassBuilder<BVAutomationHandler>& builder)
{
    builder.adopts<BVJSONCoding>();
    builder.classMethod<&BVAutomationHandler::cmd>("cmd");
    builder.classMethod<&BVAutomationHandler::requiredParams>("requiredParams");
    builder.classMethod<&BVAutomationHandler::requiredParamsExist>("requiredParamsExist:failedParam:");
}
