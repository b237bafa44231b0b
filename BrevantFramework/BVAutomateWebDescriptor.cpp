/*
 * Drives a web page on behalf of a command. Decoding keeps the raw web command and an optional
 * element query, and the operation turns both into script text for the page agent. The operation
 * needs its fixed order: find the view, wait for the page, inject the agent, poll for the element,
 * send the command, check the reply. Finding no usable view or getting a malformed reply ends it
 * with a failure, while running out of time in either wait does not stop it.
 */
#include "BVAutomateWebDescriptor.h"

#include "BVJSONCoder.h"
#include "BVJSONSerialization.h"
#include "BVQuery.h"
#include "BVWebViewAutomation.h"
#include "ClassBuilder.h"
#include "Clock.h"
#include "NSLog.h"
#include "NSThread.h"
#include "NSValue.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(BVAutomateWebDescriptor)

namespace {

// A UIKit web view answers text, a WebKit one the script's typed value.
bool boolValueOf(NSObject* value)
{
    if (auto* number = objc_cast<NSNumber>(value))
        return number->boolValue();
    // A value that is neither a number nor text counts as false, so the element poll goes on.
    auto* text = objc_cast<NSString>(value);
    return text && text->boolValue();
}

std::string textOf(NSObject* value)
{
    // A reply that is not text becomes an empty string, which cannot pass as a result payload.
    if (auto* text = objc_cast<NSString>(value))
        return text->UTF8String();
    return {};
}

}

Ref<NSString> BVAutomateWebDescriptor::cmd()
{
    return NSString::create("ios.automateWeb");
}

Ref<NSArray> BVAutomateWebDescriptor::requiredParams()
{
    // The dispatcher demands both names before decoding, so "query" has to be present even when
    // "autoWebQuery" makes findWebView ignore it.
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("webCommand") });
}

void BVAutomateWebDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_webCommand = coder->decodeJsonForKey("webCommand").value_or(nlohmann::json());
    // The flat key first, then the web command's own element path.
    m_webQuery = coder->decodeJsonForKey("webCommand.params.query");
    if (!m_webQuery && m_webCommand.is_object()) {
        auto params = m_webCommand.find("params");
        if (params != m_webCommand.end() && params->is_object()) {
            auto query = params->find("query");
            // A "query" of JSON null is stored too; performOperation then treats it as no element
            // to wait for.
            if (query != params->end())
                m_webQuery = *query;
        }
    }
    m_autoWebQuery = coder->containsValueForKey("autoWebQuery") && coder->decodeBoolForKey("autoWebQuery");
}

std::string BVAutomateWebDescriptor::scriptJSON(const nlohmann::json& value)
{
    std::string text = bvWriteJSON(value);
    std::string out;
    out.reserve(text.size());
    // Bytes are compared as unsigned because a plain char may be signed, which would make 0xE2
    // negative. For a quoted U+2028 the text is five bytes: at i = 1 the test 3 < 5 holds, the six
    // characters of the escape are written, and the loop resumes at i = 4 with the closing quote.
    for (size_t i = 0; i < text.size(); ++i) {
        // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8.
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xE2 && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool BVAutomateWebDescriptor::isWellFormedReply(const nlohmann::json& reply)
{
    if (!reply.is_object())
        return false;
    auto result = reply.find("result");
    if (result == reply.end() || !result->is_object())
        return false;
    auto code = result->find("code");
    if (code == result->end() || !code->is_number())
        return false;
    auto params = reply.find("params");
    return params == reply.end() || params->is_object();
}

Ref<BVQuery> BVAutomateWebDescriptor::findWebView() const
{
    if (!m_autoWebQuery)
        return query() ? query()->executeWithTimeout(timeout()) : nullptr;
    static const nlohmann::json kQueries[] = { nlohmann::json::array({ { { "class", "WKWebView" } } }), nlohmann::json::array({ { { "class", "UIWebView" } } }) };
    double deadline = Clock::current().now() + timeout();
    for (;;) {
        for (const nlohmann::json& steps : kQueries) {
            // The deadline is tested before each look-up, so a time-out of zero tries neither
            // class and yields null.
            if (Clock::current().now() >= deadline)
                return nullptr;
            if (Ref<BVQuery> found = BVJSONQuery::jsonQueryWithJson(steps)->execute())
                return found;
        }
    }
}

bool BVAutomateWebDescriptor::performOperation(nlohmann::json& outResult)
{
    Ref<BVQuery> found = findWebView();
    auto* web = found ? conformsTo<BVWebViewAutomation>(found.get()) : nullptr;
    if (!web) {
        outResult = failedQueryResult();
        return false;
    }
    std::optional<std::string> waitQuery;
    if (m_webQuery && !m_webQuery->is_null())
        waitQuery = scriptJSON(*m_webQuery);

    // Bounded by the command's time-out as the clock measures it, in short
    // counted waits; a page not ready by then is driven anyway, and the page
    // agent's reply (or its absence) tells what happened.
    double readyBy = Clock::current().now() + timeout();
    // The wait comes before the clock test, so even a zero time-out gives the page one slice. With
    // full slices of 0.5 s and a time-out of 1.2 s, the third slice ends the loop at 1.5 s.
    while (!web->waitUntilReadyOrTimeout(kReadySliceSeconds) && Clock::current().now() < readyBy) {
    }
    // Both scripts below call into the agent object, so it has to be injected before either runs.
    web->injectAutomationScript();

    if (waitQuery) {
        auto probe = NSString::stringWithFormat("app_quorbel_testing_js_agent.elementExists(%@);", *waitQuery);
        double start = Clock::current().now();
        // The probe runs before the time test, so at least one is made. An element that never
        // appears costs about ten sleeps of 0.5 s, and the command is then sent anyway.
        while (!boolValueOf(web->runScript(probe.get()).get())) {
            if (Clock::current().now() - start >= kElementWaitSeconds)
                break;
            NSThread::sleepForTimeInterval(kElementPollSeconds);
        }
    }

    auto script = NSString::stringWithFormat("app_quorbel_testing_js_agent.executeMessage(%@);", scriptJSON(m_webCommand));
    std::string reply = textOf(web->runScript(script.get()).get());
    nlohmann::json parsed;
    Ref<NSError> error;
    if (!bvParseJSON(reply, parsed, &error) || !isWellFormedReply(parsed)) {
        // Only the parser is handed the error, so valid JSON of the wrong shape fails without a
        // log line.
        if (error)
            NSLog("%@", error);
        outResult = buildFailureResultWithReason(kBadReply);
        return false;
    }
    outResult = std::move(parsed);
    return true;
}

void BVAutomateWebDescriptor::describe(objc::ClassBuilder<BVAutomateWebDescriptor>& builder)
{
    builder.classMethod<&BVAutomateWebDescriptor::cmd>("cmd");
    builder.classMethod<&BVAutomateWebDescriptor::requiredParams>("requiredParams");
}
