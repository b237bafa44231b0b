/*
 * Checks how a command message becomes a reply payload. The command name is looked up in
 * prioritised groups of handler classes, the class's required parameters are checked, and an
 * instance then decodes the params and performs the operation; failures and exceptions come back
 * as code 200 with a reason. The small handler classes each bring out one of these paths, and
 * makeAutomation maps them to names. Some tests call payloadForMessage directly, while the last
 * two go through handleMessage, which answers on another thread, so they share atomics and
 * promises with the callback and turn the main run loop while they wait.
 */
#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVJSONCoder.h"

#include "RunLoopTestSupport.h"
#include "TestTime.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using nlohmann::json;

namespace {

// Keeps the order of the list, which matters for required parameters: the first missing name is
// the one reported.
Ref<NSArray> names(std::initializer_list<const char*> list)
{
    auto array = NSMutableArray::array();
    for (const char* name : list)
        array->addObject(NSString::create(name));
    return array;
}

}

// Requires "query" then "tapType"; answers what it read.
class DTTapHandler : public BVAutomationHandler {
    OBJC_CLASS(DTTapHandler, BVAutomationHandler)
public:
    static std::string cmd() { return "ios.tap"; }
    // When both are absent the failure names query, because it comes first here.
    static Ref<NSArray> requiredParams() { return names({ "query", "tapType" }); }
    void initWithJSONCoder(BVJSONCoder* coder) override
    {
        // The base class has to decode as well: the screenshot flag that performOperation reads
        // back is not decoded in this class.
        BVAutomationHandler::initWithJSONCoder(coder);
        // The decoder converts as it reads: the dispatch cases expect the text "2" to arrive as 2
        // and a null as 0.
        m_tapType = coder->decodeIntegerForKey("tapType");
    }
    bool performOperation(json& outResult) override
    {
        outResult = buildSuccessResultWithCustomParams({ { "tapType", m_tapType }, { "screenshot", isTakeScreenshot() } });
        return true;
    }
    // Registers the two functions under their selector names, so that a message sent to this class
    // finds them instead of the base handler's versions.
    static void describe(objc::ClassBuilder<DTTapHandler>& builder)
    {
        builder.classMethod<&DTTapHandler::cmd>("cmd");
        builder.classMethod<&DTTapHandler::requiredParams>("requiredParams");
    }

private:
    // Starts at -1 so that a value that was not decoded differs from a decoded null, which gives
    // 0.
    long m_tapType { -1 };
};
OBJC_IMPLEMENT_CLASS(DTTapHandler)

// Requires nothing; succeeds with the plain payload.
class DTPlainHandler : public BVAutomationHandler {
    OBJC_CLASS(DTPlainHandler, BVAutomationHandler)
public:
    // Returning true without touching the result yields the success payload with no params key at
    // all.
    bool performOperation(json&) override { return true; }
};
OBJC_IMPLEMENT_CLASS(DTPlainHandler)

// Throws what the "throw" parameter names.
class DTThrowingHandler : public BVAutomationHandler {
    OBJC_CLASS(DTThrowingHandler, BVAutomationHandler)
public:
    void initWithJSONCoder(BVJSONCoder* coder) override
    {
        BVAutomationHandler::initWithJSONCoder(coder);
        m_kind = coder->decodeIntegerForKey("throw");
    }
    bool performOperation(json&) override
    {
        // The value picks the kind of exception: 1 raises a framework exception with a name and a
        // reason, 2 throws a standard one with just a text. Each has its own wording in the reply.
        if (m_kind == 1)
            NSException::raise(NSInvalidArgumentException, "bad value");
        if (m_kind == 2)
            throw std::runtime_error("broken");
        // An int derives from no exception class, so it can be caught by a catch-all and nothing
        // narrower. Any value other than 1 or 2 ends here.
        throw 42;
    }

private:
    long m_kind { 0 };
};
OBJC_IMPLEMENT_CLASS(DTThrowingHandler)

// Has the class methods but does not adopt BVJSONCoding.
class DTNotCodable : public NSObject {
    OBJC_CLASS(DTNotCodable, NSObject)
public:
    static Ref<NSArray> requiredParams() { return NSArray::array(); }
    static void describe(objc::ClassBuilder<DTNotCodable>& builder)
    {
        builder.classMethod<&DTNotCodable::requiredParams>("requiredParams");
        // Borrows the base handler's check, so the class answers the same parameter messages as a
        // real handler. What gets it refused is then the missing protocol and not a missing
        // method.
        builder.classMethod<&BVAutomationHandler::requiredParamsExist>("requiredParamsExist:failedParam:");
    }
};
OBJC_IMPLEMENT_CLASS(DTNotCodable)

// Answers "first" or "second", so a test can tell which group won.
class DTFirstHandler : public BVAutomationHandler {
    OBJC_CLASS(DTFirstHandler, BVAutomationHandler)
public:
    bool performOperation(json& outResult) override
    {
        outResult = buildSuccessResultWithCustomParams({ { "handler", "first" } });
        return true;
    }
};
OBJC_IMPLEMENT_CLASS(DTFirstHandler)

class DTSecondHandler : public BVAutomationHandler {
    OBJC_CLASS(DTSecondHandler, BVAutomationHandler)
public:
    bool performOperation(json& outResult) override
    {
        outResult = buildSuccessResultWithCustomParams({ { "handler", "second" } });
        return true;
    }
};
OBJC_IMPLEMENT_CLASS(DTSecondHandler)

namespace {

Ref<BVRemoteAutomationMessage> commandMessage(json data)
{
    // The ids are the same in each message made here, so a difference between two payloads comes
    // from the data.
    return make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", std::move(data), -1);
}

Ref<BVAutomation> makeAutomation()
{
    auto automation = make<BVAutomation>();
    // Commands are found by these keys: the plain and throwing handlers declare no cmd of their
    // own and are still reached. dt.abstract maps to the base handler itself, to show what a class
    // without its own performOperation answers.
    automation->addAutomationHandlerMappings({ { "ios.tap", DTTapHandler::staticClass() }, { "dt.plain", DTPlainHandler::staticClass() },
                                                 { "dt.throw", DTThrowingHandler::staticClass() }, { "dt.notCodable", DTNotCodable::staticClass() },
                                                 { "dt.abstract", BVAutomationHandler::staticClass() } },
        1000);
    return automation;
}

// Waits at most ten seconds for a command's reply while the main loop turns,
// as it does in the app: a command may need the main thread (the hub's
// annotation service, once the hub exists, does).
template<typename T>
bool replied(std::future<T>& done)
{
    // The limit keeps a lost reply from hanging the test: the function returns false, and the
    // caller fails with a message instead of blocking in get().
    auto giveUp = bv_test::Deadline(std::chrono::seconds(10)).end();
    // Asks with a zero wait so that the main loop gets its turn. Blocking on the future would
    // deadlock with a command that needs the main thread, so call this from the main thread.
    while (done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        // Each turn lasts two milliseconds at most, so a reply is noticed soon after it is ready.
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.002);
    }
    return true;
}

json failure(const std::string& reason)
{
    return { { "result", { { "code", 200 }, { "reason", reason } } } };
}

// A null leaves the params key out instead of writing it as null; payloads are compared whole, so
// the two would not be equal.
json success(json params)
{
    json payload = { { "result", { { "code", 100 }, { "reason", "success" } } } };
    if (!params.is_null())
        payload["params"] = std::move(params);
    return payload;
}

TEST(BVAutomation, DispatchesEveryCaseToItsPayload)
{
    // A cmd that is not text is refused under its JSON text, so the number 5 is reported as '5'.
    // Params that are not an object count as having none: the array ["query", "tapType"] holds
    // both names and still fails on query, while a command that requires nothing succeeds with an
    // array. A key whose value is null does count as given.
    struct Case {
        const char* name;
        json data;
        json expected;
    } cases[] = {
        { "no cmd", json::parse(R"({"params": {}})"), failure("The received message did not contain a command.") },
        { "cmd not text", json::parse(R"({"cmd": 5, "params": {}})"), failure("'5' is not a recognized automation command.") },
        { "empty data", json::object(), failure("The received message did not contain a command.") },
        { "unknown cmd", json::parse(R"({"cmd": "ios.nothing", "params": {}})"), failure("'ios.nothing' is not a recognized automation command.") },
        { "first missing name in class order", json::parse(R"({"cmd": "ios.tap", "params": {"tapType": 0}})"), failure("Missing required parameter: query.") },
        { "second missing name", json::parse(R"({"cmd": "ios.tap", "params": {"query": []}})"), failure("Missing required parameter: tapType.") },
        { "no params with required names", json::parse(R"({"cmd": "ios.tap"})"), failure("Missing required parameter: query.") },
        { "null counts as present", json::parse(R"({"cmd": "ios.tap", "params": {"query": null, "tapType": null}})"), success({ { "tapType", 0 }, { "screenshot", false } }) },
        { "all present", json::parse(R"({"cmd": "ios.tap", "params": {"query": [], "tapType": "2", "screenshot": true}})"), success({ { "tapType", 2 }, { "screenshot", true } }) },
        { "no params, none required", json::parse(R"({"cmd": "dt.plain"})"), success(nullptr) },
        { "params an array", json::parse(R"({"cmd": "ios.tap", "params": ["query", "tapType"]})"), failure("Missing required parameter: query.") },
        { "params a text", json::parse(R"({"cmd": "ios.tap", "params": "query"})"), failure("Missing required parameter: query.") },
        { "params a number", json::parse(R"({"cmd": "ios.tap", "params": 5})"), failure("Missing required parameter: query.") },
        { "params null", json::parse(R"({"cmd": "ios.tap", "params": null})"), failure("Missing required parameter: query.") },
        { "params an array, none required", json::parse(R"({"cmd": "dt.plain", "params": [1]})"), success(nullptr) },
        { "class without the coding protocol", json::parse(R"({"cmd": "dt.notCodable", "params": {}})"), failure("'dt.notCodable' is not a recognized automation command.") },
        { "base handler", json::parse(R"({"cmd": "dt.abstract", "params": {}})"), failure("performOperation not implemented.") },
        { "handler raises", json::parse(R"({"cmd": "dt.throw", "params": {"throw": 1}})"), failure("An exception was raised while executing the command: NSInvalidArgumentException: bad value") },
        { "handler throws", json::parse(R"({"cmd": "dt.throw", "params": {"throw": 2}})"), failure("An exception was raised while executing the command: broken") },
        { "handler throws anything", json::parse(R"({"cmd": "dt.throw", "params": {"throw": 3}})"), failure("An unknown exception was raised while executing the command.") },
    };
    auto automation = makeAutomation();
    // Has to exist before the loop, because the log line checked at the end is written while the
    // throwing case runs.
    ScopedLogCapture log;
    // One automation object serves all the cases, so a handler that throws must leave it able to
    // answer the next message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(automation->payloadForMessage(commandMessage(c.data).get()), c.expected);
    }
    // A null message gets the same answer as one without a command, and it must not crash.
    EXPECT_EQ(automation->payloadForMessage(nullptr), failure("The received message did not contain a command."));
    EXPECT_TRUE(log.contains("BVAutomation - handleMessage: An unknown exception was raised while executing the command."));
}

// What a runner sees: its request text and the reply text the agent writes
// for it (to the request's "fromId", answering its "id"), the reply's own new
// "id" aside.
TEST(BVAutomation, RunnerRequestsAndTheirReplies)
{
    // Builds the reply as JSON instead of pasting text, so that quotes inside the command, as in
    // ["dt.plain"], are escaped properly within the reason.
    auto unknown = [](const std::string& text) {
        json reply = { { "toId", "r1" }, { "responseToMessageId", "m1" }, { "data", failure("'" + text + "' is not a recognized automation command.") } };
        return reply.dump();
    };
    // Hides the success() function inside this test. It is a string because it is spliced into the
    // expected reply texts below.
    const std::string success = R"({"result":{"code":100,"reason":"success"}})";
    // The sender's id comes back as toId with its JSON type kept: 42 stays a number, and null
    // stays null. A request without fromId gets a reply without toId, and its own
    // responseToMessageId, 9 in the last case, is not passed on. A cmd nested inside params does
    // not count as a command.
    struct Case {
        std::string request;
        std::string reply;
    } cases[] = {
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":5}})", unknown("5") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":-2.5,"params":{}}})", unknown("-2.5") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":true}})", unknown("true") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":null}})", unknown("null") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":["dt.plain"]}})", unknown(R"(["dt.plain"])") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":{"name":"dt.plain"}}})", unknown(R"({"name":"dt.plain"})") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":"ios.nothing"}})", unknown("ios.nothing") },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"params":{"cmd":"dt.plain"}}})",
            R"({"toId":"r1","responseToMessageId":"m1","data":{"result":{"code":200,"reason":"The received message did not contain a command."}}})" },
        { R"({"id":"m1","fromId":"r1","toId":"agent","data":{"cmd":"dt.plain"}})", R"({"toId":"r1","responseToMessageId":"m1","data":)" + success + "}" },
        { R"({"id":"m2","fromId":42,"toId":"agent","data":{"cmd":"dt.plain"}})", R"({"toId":42,"responseToMessageId":"m2","data":)" + success + "}" },
        { R"({"id":"m2","fromId":-0.5,"toId":"agent","data":{"cmd":"dt.plain"}})", R"({"toId":-0.5,"responseToMessageId":"m2","data":)" + success + "}" },
        { R"({"id":"m2","fromId":false,"toId":"agent","data":{"cmd":"dt.plain"}})", R"({"toId":false,"responseToMessageId":"m2","data":)" + success + "}" },
        { R"({"id":"m2","fromId":null,"toId":"agent","data":{"cmd":"dt.plain"}})", R"({"toId":null,"responseToMessageId":"m2","data":)" + success + "}" },
        { R"({"id":"m2","fromId":{"runner":[1,"a"]},"toId":"agent","data":{"cmd":"dt.plain"}})",
            R"({"toId":{"runner":[1,"a"]},"responseToMessageId":"m2","data":)" + success + "}" },
        { R"({"id":"m2","fromId":42,"toId":"agent","data":{"cmd":7}})",
            R"({"toId":42,"responseToMessageId":"m2","data":{"result":{"code":200,"reason":"'7' is not a recognized automation command."}}})" },
        { R"({"id":"m3","toId":"agent","responseToMessageId":9,"data":{"cmd":"dt.plain"}})", R"({"responseToMessageId":"m3","data":)" + success + "}" },
    };
    auto automation = makeAutomation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        auto request = BVRemoteAutomationMessage::messageWithJSONString(c.request);
        ASSERT_TRUE(request);
        json payload = automation->payloadForMessage(request.get());
        // The request's sender becomes the receiver, and the request's id becomes the one being
        // answered.
        auto reply = BVRemoteAutomationMessage::messageToId(request->fromId(), request->messageId(), payload);
        json written = json::parse(reply->stringValue());
        ASSERT_TRUE(written.contains("id"));
        // The reply needs an id of its own. Its value cannot be predicted, so it is removed before
        // the comparison.
        EXPECT_NE(written["id"], request->messageId());
        written.erase("id");
        // Comparing parsed JSON instead of text makes the order of the keys irrelevant.
        EXPECT_EQ(written, json::parse(c.reply));
    }
}

TEST(BVAutomation, SecondGroupAtTheSamePriorityIsConsultedFirst)
{
    auto automation = make<BVAutomation>();
    automation->addAutomationHandlerMappings({ { "dt.same", DTFirstHandler::staticClass() }, { "dt.onlyFirst", DTFirstHandler::staticClass() } }, 1000);
    automation->addAutomationHandlerMappings({ { "dt.same", DTSecondHandler::staticClass() } }, 1000);
    // A null mapping pointer must add no group; if it did, a third key would show up in the next
    // check.
    automation->addAutomationHandlerMappings(std::shared_ptr<const BVAutomation::HandlerMappings>(), 1000);

    // 1000 was already taken when the second group asked for it, so that group was stored under
    // 999. Lower keys are consulted first, which is why the later group wins for dt.same.
    EXPECT_EQ(automation->sortedHandlerMappingGroupPriorityKeys(), (std::vector<long> { 999, 1000 }));
    EXPECT_EQ(automation->automationHandlerClassForType("dt.same"), DTSecondHandler::staticClass());
    // The group at 999 does not have this name, so the search goes on to the group at 1000.
    EXPECT_EQ(automation->automationHandlerClassForType("dt.onlyFirst"), DTFirstHandler::staticClass());
    EXPECT_EQ(automation->automationHandlerClassForType("dt.none"), nullptr);
    EXPECT_EQ(automation->payloadForMessage(commandMessage({ { "cmd", "dt.same" } }).get()), success({ { "handler", "second" } }));
}

TEST(BVAutomation, NameInALowerNumberedGroupWins)
{
    auto automation = make<BVAutomation>();
    automation->addAutomationHandlerMappings({ { "dt.same", DTFirstHandler::staticClass() } }, 1000);
    // The winning group is added between the other two, so neither the first nor the last one
    // added would pass by accident. The key 5 comes before 1000 and 2000.
    automation->addAutomationHandlerMappings({ { "dt.same", DTSecondHandler::staticClass() } }, 5);
    automation->addAutomationHandlerMappings({ { "dt.same", DTThrowingHandler::staticClass() } }, 2000);
    EXPECT_EQ(automation->automationHandlerClassForType("dt.same"), DTSecondHandler::staticClass());
}

TEST(BVAutomation, RequiredParamsAreTheReceivingClasses)
{
    std::string failed;
    json params = { { "tapType", 1 } };
    // DTTapHandler does not register this check itself. The inherited one has to ask the receiving
    // class for its list, which is why query is missed here, while the same params satisfy the
    // base class below.
    EXPECT_FALSE(msgSend<bool>(DTTapHandler::staticClass(), "requiredParamsExist:failedParam:"_sel, params, &failed));
    EXPECT_EQ(failed, "query");
    // Cleared so that the last check on it can show that a passing call writes no name.
    failed.clear();
    EXPECT_TRUE(msgSend<bool>(BVAutomationHandler::staticClass(), "requiredParamsExist:failedParam:"_sel, params, &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(msgSend<std::string>(DTTapHandler::staticClass(), "cmd"_sel), "ios.tap");
    // The base handler has no command name and answers null, so the result is read as a Ref and
    // tested for being empty.
    EXPECT_FALSE(msgSend<Ref<NSString>>(BVAutomationHandler::staticClass(), "cmd"_sel));
}

// Each message gets its callback exactly once, on a thread other than the
// caller's, with the message it was given.
TEST(BVAutomation, CallsTheCallbackOnceOffTheCallingThread)
{
    Watchdog watchdog;
    auto automation = makeAutomation();
    // These leave by different paths: refused before a handler exists, performed normally, or
    // ended by an exception. Each path has to reach the callback once.
    const json commands[] = {
        json::parse(R"({"params": {}})"),
        json::parse(R"({"cmd": "ios.nothing"})"),
        json::parse(R"({"cmd": "ios.tap", "params": 3})"),
        json::parse(R"({"cmd": "ios.tap", "params": {"query": [], "tapType": 1}})"),
        json::parse(R"({"cmd": "dt.notCodable"})"),
        json::parse(R"({"cmd": "dt.throw", "params": {"throw": 1}})"),
        json::parse(R"({"cmd": "dt.throw", "params": {"throw": 3}})"),
    };
    const auto caller = std::this_thread::get_id();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.dump());
        auto message = commandMessage(command);
        // Atomic because the callback counts on another thread while this one reads.
        std::atomic<int> calls { 0 };
        std::promise<std::thread::id> ran;
        auto done = ran.get_future();
        // Keeps a plain pointer for the comparison; message holds the object until the end of the
        // iteration.
        automation->handleMessage(BVReply(message, [&, expected = message.get()](BVRemoteAutomationMessage* received, const json& payload) {
            EXPECT_EQ(received, expected);
            EXPECT_TRUE(payload.contains("result"));
            // Fulfils the promise on the first call alone. A second set_value would throw
            // std::future_error inside the callback, and the count below is meant to report the
            // repeat.
            if (calls.fetch_add(1) == 0)
                ran.set_value(std::this_thread::get_id());
        }));
        ASSERT_TRUE(replied(done)) << "no reply";
        EXPECT_NE(done.get(), caller);
        // A second call would come from the same worker right after the first.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(calls.load(), 1);
    }
}

// A callback that throws is not called again, and the queue keeps serving.
TEST(BVAutomation, ThrowingCallbackDoesNotStopLaterCommands)
{
    Watchdog watchdog;
    auto automation = makeAutomation();
    ScopedLogCapture log;
    std::atomic<int> calls { 0 };
    automation->handleMessage(BVReply(commandMessage({ { "cmd", "dt.plain" } }), [&](BVRemoteAutomationMessage*, const json&) {
        ++calls;
        // Counts before throwing, so a retry of the failed reply would show up as 2.
        throw std::runtime_error("reply failed");
    }));
    std::promise<void> second;
    auto done = second.get_future();
    // This reply can arrive only if the queue outlived the exception from the callback before it.
    automation->handleMessage(BVReply(commandMessage({ { "cmd", "dt.plain" } }), [&](BVRemoteAutomationMessage*, const json&) { second.set_value(); }));
    ASSERT_TRUE(replied(done)) << "no reply";
    // The second reply does not prove that the first callback has run, since the two may be on
    // different threads. This polls up to 1000 times with a pause of one millisecond, about a
    // second.
    for (int i = 0; i < 1000 && calls.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(calls.load(), 1);
    // The log line is written after the callback has thrown, so it can appear later than the
    // count; reading the log at once could miss it.
    for (int i = 0; i < 1000 && log.lines().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(log.contains("BVAutomation - reply callback raised: reply failed"));
}

}
