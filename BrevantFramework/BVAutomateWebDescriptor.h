#pragma once

#include "BVDescriptorAutomationHandler.h"

#include <optional>
#include <string>

// "ios.automateWeb": finds a web view (by "query", or with "autoWebQuery" a
// WebKit then a UIKit web view), waits for its page, makes sure the page
// agent is there, optionally waits for an element, and hands "webCommand" to
// the page agent, whose JSON reply is the command's result.
class BVAutomateWebDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVAutomateWebDescriptor, BVDescriptorAutomationHandler)
public:
    static constexpr double kElementWaitSeconds = 5.0;
    static constexpr double kElementPollSeconds = 0.5;
    // One counted readiness wait; the clock is read between them.
    static constexpr double kReadySliceSeconds = 0.5;
    static constexpr const char* kBadReply = "The JavaScript agent returned an incorrectly formatted response.";

    BVAutomateWebDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    const nlohmann::json& webCommand() const { return m_webCommand; }
    const std::optional<nlohmann::json>& webQuery() const { return m_webQuery; }
    bool isAutoWebQuery() const { return m_autoWebQuery; }

    // Replaces the element pipeline: no scrolling, visibility or size checks.
    bool performOperation(nlohmann::json& outResult) override;

    // The base's fields, then "webCommand" as raw JSON, the wait query and
    // "autoWebQuery" (NO when absent). Writing keeps the base's fields only.
    void initWithJSONCoder(BVJSONCoder* coder) override;

    // Compact JSON for splicing into script text: also escapes U+2028 and
    // U+2029, which end a line inside a script's string literal.
    static std::string scriptJSON(const nlohmann::json& value);
    // Whether a page's reply is a result payload: an object whose "result" is
    // an object with a numeric "code", and whose "params", if any, is an object.
    static bool isWellFormedReply(const nlohmann::json& reply);

    static void describe(objc::ClassBuilder<BVAutomateWebDescriptor>& builder);

private:
    Ref<BVQuery> findWebView() const;

    nlohmann::json m_webCommand;
    std::optional<nlohmann::json> m_webQuery;
    bool m_autoWebQuery { false };
};
