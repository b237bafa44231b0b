#pragma once

#include "BVJSONCoding.h"
#include "BVJSONRuntimeTypes.h"
#include "NSArray.h"

#include <nlohmann/json.hpp>

#include <string>

class BVAnnotation;
class BVRemoteAutomationMessage;

// The base of every command handler. A subclass names its command and its
// required parameters with the class methods "cmd" and "requiredParams",
// registered in its describe(); the dispatcher asks the class object, so the
// base's "requiredParamsExist:failedParam:" sees the subclass's list.
class BVAutomationHandler : public NSObject, public BVJSONCoding {
    OBJC_CLASS(BVAutomationHandler, NSObject)
public:
    BVAutomationHandler() = default;

    // Class methods, also reachable by msgSend on the class object.
    static Ref<NSString> cmd() { return nullptr; }
    // The command name of a class: its "cmd" through the runtime; nil for a
    // nil class and for one that has none.
    static Ref<NSString> commandNameOfClass(Class* cls);
    static Ref<NSArray> requiredParams() { return NSArray::array(); }
    // Walks the receiving class's "requiredParams" in order and hands back the
    // first name that "params" lacks (JSON null counts as present). Params
    // that are not an object lack every name.
    static bool requiredParamsExist(Class* cls, const nlohmann::json& params, std::string* failedParam);

    bool isTakeScreenshot() const { return m_takeScreenshot; }
    void setTakeScreenshot(bool takeScreenshot) { m_takeScreenshot = takeScreenshot; }

    nlohmann::json buildSuccessResult() const;
    nlohmann::json buildSuccessResultWithCustomParams(nlohmann::json params) const;
    nlohmann::json buildFailureResultWithReason(std::string_view reason) const;
    nlohmann::json failedQueryResult() const;

    // The whole command, between the overlay's gesture annotations: the
    // operation, then a plain success when it answered yes without a payload
    // of its own (a generic failure when it answered no without one), then
    // the screenshot when asked for, failures included.
    virtual nlohmann::json execute(BVRemoteAutomationMessage* message);
    // The command's action. An operation that answers no must set a failure.
    virtual bool performOperation(nlohmann::json& outResult);
    // The payload with "screenshot" (base64 PNG of every shown window) added
    // to its "params"; unchanged when no picture can be taken.
    nlohmann::json captureScreenshotToResultParams(nlohmann::json payload) const;

    // The overlay the commands report to; the hub installs its own. Null
    // leaves commands unannotated.
    static Ref<BVAnnotation> annotationService();
    static void setAnnotationService(Ref<BVAnnotation> annotation);

    static constexpr const char* kUnreportedFailureReason = "The command failed without giving a reason.";

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVAutomationHandler>& builder);

private:
    bool m_takeScreenshot { false };
};
