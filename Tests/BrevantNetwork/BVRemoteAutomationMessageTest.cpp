/*
 * Checks how JSON text becomes a remote automation message and how a message becomes text again.
 * Parsing tests hand text to messageWithJSONString and look at the accessors or at the refusal.
 * Writing tests build a message, call stringValue and usually parse the result back, so the order
 * of keys matters to few of them. Response tests follow the whole path from request text to answer
 * text and compare the two ways of producing it. There is no fixture: each test builds the
 * messages it needs.
 */
#include "BVRemoteAutomationMessage.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;

namespace {

// Gathers the top-level keys so that a test can compare the exact set: an unexpected key then
// fails just as a missing one does. Keys of nested objects are not visited.
std::set<std::string> keysOf(const json& object)
{
    std::set<std::string> keys;
    for (const auto& item : object.items())
        keys.insert(item.key());
    return keys;
}

// An unknown member such as "other" is ignored and does not make the envelope invalid.
TEST(BVRemoteAutomationMessage, ParsesEnvelopeWithOptionalKeysAbsent)
{
    Ref<NSError> error;
    auto message = BVRemoteAutomationMessage::messageWithJSONString(R"({"id": "a", "toId": "b", "data": {"cmd": "x", "params": {"k": [1, 2]}}, "other": 1})", &error);
    ASSERT_TRUE(message);
    EXPECT_FALSE(error);
    EXPECT_EQ(message->messageId(), "a");
    EXPECT_EQ(message->toId(), "b");
    // An absent identifier reads as an empty optional, while an absent timestamp reads as -1, so a
    // reader has to test for that number.
    EXPECT_FALSE(message->fromId());
    EXPECT_FALSE(message->responseToMessageId());
    EXPECT_EQ(message->timestamp(), -1);
    EXPECT_EQ(message->data(), json::parse(R"({"cmd": "x", "params": {"k": [1, 2]}})"));
}

// A timestamp of the wrong kind does not refuse the message, as a wrong "toId" would; it counts as
// absent and gives -1. The string "12.5" is not converted, while the integer 7 is accepted as a
// double.
TEST(BVRemoteAutomationMessage, ReadsTimestampOnlyFromNumbers)
{
    struct Case {
        const char* text;
        double timestamp;
    } cases[] = {
        { R"({"id": "a", "toId": "b", "data": {}, "timestamp": 12.5})", 12.5 },
        { R"({"id": "a", "toId": "b", "data": {}, "timestamp": 7})", 7 },
        { R"({"id": "a", "toId": "b", "data": {}, "timestamp": "12.5"})", -1 },
        { R"({"id": "a", "toId": "b", "data": {}, "timestamp": null})", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto message = BVRemoteAutomationMessage::messageWithJSONString(c.text);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->timestamp(), c.timestamp);
    }
}

// A refusal comes in two forms. Text that cannot be parsed gives null and an error; JSON of the
// wrong shape gives null and no error. A caller must therefore test the returned message and not
// rely on the error.
TEST(BVRemoteAutomationMessage, RefusesTextThatIsNoEnvelope)
{
    struct Case {
        const char* text;
        // True for the unclosed object, the empty text and the byte 0xFF, which cannot occur in
        // UTF-8; false where the JSON itself is sound but a required member is missing or of the
        // wrong kind.
        bool parserError;
    } cases[] = {
        { R"({"id": "a", "toId": 5, "data": {}})", false },
        { R"({"id": "a", "toId": "b", "data": []})", false },
        { R"({"id": "a", "toId": "b", "data": null})", false },
        { R"({"toId": "b", "data": {}})", false },
        { R"({"id": 1, "toId": "b", "data": {}})", false },
        { R"({"id": "a", "data": {}})", false },
        { R"([{"id": "a", "toId": "b", "data": {}}])", false },
        { R"("text")", false },
        { R"({"id": "a", "toId": "b", "data": {})", true },
        { "", true },
        { "{\"id\": \"\xff\", \"toId\": \"b\", \"data\": {}}", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop so that an error from one row cannot satisfy the next.
        Ref<NSError> error;
        EXPECT_FALSE(BVRemoteAutomationMessage::messageWithJSONString(c.text, &error));
        EXPECT_EQ(bool(error), c.parserError);
    }
}

TEST(BVRemoteAutomationMessage, RefusesDeeplyNestedTextWithAnError)
{
    // The brackets balance, 100000 opened and 100000 closed, so the text is well-formed and only
    // its depth can cause the refusal. Code that recurses once per level could exhaust the stack
    // on such a value.
    std::string text = R"({"id": "a", "toId": "b", "data": {"deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    Ref<NSError> error;
    EXPECT_FALSE(BVRemoteAutomationMessage::messageWithJSONString(text, &error));
    EXPECT_TRUE(error);
}

// Unlike "id" and "toId", which must be strings, these two identifiers keep whatever JSON value
// the sender used. The number 3 goes back as the number 3, so a sender comparing by kind still
// recognises it.
TEST(BVRemoteAutomationMessage, KeepsSenderAndResponseIdsOfAnyKind)
{
    auto message = BVRemoteAutomationMessage::messageWithJSONString(R"({"id": "a", "toId": "b", "fromId": 3, "responseToMessageId": [1], "data": {}})");
    ASSERT_TRUE(message);
    EXPECT_EQ(message->fromId(), json(3));
    EXPECT_NE(message->fromId(), json("3"));
    EXPECT_EQ(message->responseToMessageId(), json::array({ 1 }));
    json response = json::parse(message->generateResponseWithPayload(json::object())->stringValue());
    EXPECT_EQ(response["toId"], 3);
    EXPECT_EQ(response["fromId"], "b");
    // Taken from the request's own "id"; the [1] that the request carried under the same key is
    // not passed on.
    EXPECT_EQ(response["responseToMessageId"], "a");

    // A string comes out without quotes, any other kind as compact JSON.
    EXPECT_EQ(BVRemoteAutomationMessage::identifierText("r1"), "r1");
    EXPECT_EQ(BVRemoteAutomationMessage::identifierText(3), "3");
    EXPECT_EQ(BVRemoteAutomationMessage::identifierText(json::array({ 1, "a" })), R"([1,"a"])");
}

TEST(BVRemoteAutomationMessage, WritesOnlyTheKeysItHas)
{
    // The two empty optionals leave their keys out instead of writing null. The last argument,
    // 99.0, leaves no trace in the text either, since the expected set has no "timestamp".
    auto message = make<BVRemoteAutomationMessage>("m1", std::nullopt, std::nullopt, "r1", json { { "k", 1 } }, 99.0);
    json written = json::parse(message->stringValue());
    EXPECT_EQ(keysOf(written), (std::set<std::string> { "id", "toId", "data" }));
    EXPECT_EQ(written["id"], "m1");
    EXPECT_EQ(written["toId"], "r1");
    EXPECT_EQ(written["data"], (json { { "k", 1 } }));
    // Output is compact. This check holds only while no value in the message contains a space.
    EXPECT_EQ(message->stringValue().find(' '), std::string::npos);

    auto full = make<BVRemoteAutomationMessage>("m2", "m1", "agent", "r1", json::object(), 5.0);
    EXPECT_EQ(keysOf(json::parse(full->stringValue())), (std::set<std::string> { "id", "toId", "fromId", "responseToMessageId", "data" }));
}

// By default the JSON library throws when it serialises a string that is not valid UTF-8, so the
// writer has to choose replacement for text from elsewhere to be sendable.
TEST(BVRemoteAutomationMessage, WritingNeverThrows)
{
    auto message = BVRemoteAutomationMessage::messageToId("r1", json { { "text", "bad \xff\xfe bytes" }, { "number", std::nan("") } });
    std::string text;
    ASSERT_NO_THROW(text = message->stringValue());
    json written = json::parse(text);
    // Each of the two bad bytes becomes one U+FFFD, written EF BF BD in UTF-8. JSON has no NaN, so
    // that number turns into null.
    EXPECT_EQ(written["data"]["text"], "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes");
    EXPECT_TRUE(written["data"]["number"].is_null());
}

TEST(BVRemoteAutomationMessage, ResponseSwapsSenderAndRecipient)
{
    auto request = BVRemoteAutomationMessage::messageWithJSONString(R"({"id": "m1", "fromId": "r1", "toId": "agent", "data": {"cmd": "x"}})");
    ASSERT_TRUE(request);
    auto response = request->generateResponseWithPayload(BVRemoteAutomationMessage::successPayloadWithParams());
    EXPECT_EQ(response->toId(), "r1");
    EXPECT_EQ(response->fromId(), "agent");
    EXPECT_EQ(response->responseToMessageId(), "m1");
    EXPECT_NE(response->messageId(), "m1");
    EXPECT_FALSE(response->messageId().empty());

    // Without a sender there is nobody to address, and the key is left out. Such an answer would
    // not parse as an envelope here, because "toId" is required.
    auto anonymous = BVRemoteAutomationMessage::messageWithJSONString(R"({"id": "m2", "toId": "agent", "data": {}})");
    ASSERT_TRUE(anonymous);
    json written = json::parse(anonymous->generateResponseWithPayload(json::object())->stringValue());
    EXPECT_FALSE(written.contains("toId"));
    EXPECT_EQ(written["fromId"], "agent");
}

// The answer written straight from the request is the answer message's text,
// but for the new identifier; members present as null stay present, and a
// later duplicate wins.
TEST(BVRemoteAutomationMessage, AnAnswerIsWrittenAsTheAnswerMessageWouldBe)
{
    // The checks after the loop pick rows by index: 2 has the null sender, 3 the repeated keys.
    const char* requests[] = {
        R"({"id": "m1", "fromId": "r1", "toId": "agent", "data": {"cmd": "x"}})",
        R"({"id": "m2", "toId": "agent", "data": {}})",
        R"({"id": "m3", "toId": "agent", "fromId": null, "responseToMessageId": [1], "data": {}})",
        R"({"id": "m4", "toId": "agent", "fromId": 3, "data": {}, "fromId": {"k": "v"}, "id": "m5"})",
    };
    // The fraction and the line break bring number formatting and escaping into the comparison.
    json payload = BVRemoteAutomationMessage::successPayloadWithParams(json { { "n", 1.5 }, { "s", "\n" } });
    for (const char* text : requests) {
        SCOPED_TRACE(text);
        auto request = BVRemoteAutomationMessage::messageWithJSONString(text);
        ASSERT_TRUE(request);
        std::string direct = request->responseStringWithPayload(payload);
        std::string built = request->generateResponseWithPayload(payload)->stringValue();
        // Cuts everything before the first quote-comma-quote, which ends the new identifier:
        // {"id":"X","toId":"r1"} becomes ","toId":"r1"}. This needs "id" to be written first. The
        // rest is compared as raw text, so member order must agree too.
        auto withoutId = [](const std::string& answer) {
            size_t end = answer.find("\",\"");
            return end == std::string::npos ? answer : answer.substr(end);
        };
        EXPECT_EQ(withoutId(direct), withoutId(built));
        EXPECT_EQ(json::parse(direct)["responseToMessageId"], request->messageId());
    }
    auto present = BVRemoteAutomationMessage::messageWithJSONString(requests[2]);
    // The optional tells whether the key was there, the JSON value inside it whether it was null.
    ASSERT_TRUE(present && present->fromId());
    EXPECT_TRUE(present->fromId()->is_null());
    auto duplicated = BVRemoteAutomationMessage::messageWithJSONString(requests[3]);
    ASSERT_TRUE(duplicated);
    EXPECT_EQ(duplicated->messageId(), "m5");
    EXPECT_EQ(duplicated->fromId(), (json { { "k", "v" } }));
}

TEST(BVRemoteAutomationMessage, AgentMessagesCarryTheirRoutingKeys)
{
    auto toServer = BVRemoteAutomationMessage::messageToServerWithPayload(BVRemoteAutomationMessage::suspendCommandPayload());
    json written = json::parse(toServer->stringValue());
    EXPECT_EQ(keysOf(written), (std::set<std::string> { "id", "toId", "data" }));
    EXPECT_EQ(written["toId"], "server");
    EXPECT_EQ(written["data"], (json { { "cmd", "suspend" } }));

    // The middle argument makes this a reply by adding "responseToMessageId". Unlike a generated
    // response, it names no sender.
    auto reply = BVRemoteAutomationMessage::messageToId("r1", "m1", BVRemoteAutomationMessage::successPayloadWithParams());
    written = json::parse(reply->stringValue());
    EXPECT_EQ(keysOf(written), (std::set<std::string> { "id", "toId", "responseToMessageId", "data" }));
    EXPECT_EQ(reply->timestamp(), -1);
}

TEST(BVRemoteAutomationMessage, NewMessagesGetDistinctIdentifiers)
{
    // A set drops repeats, so it reaches 1000 entries only if no identifier occurred twice.
    std::set<std::string> ids;
    for (int i = 0; i < 1000; ++i)
        ids.insert(BVRemoteAutomationMessage::messageToId("r", json::object())->messageId());
    EXPECT_EQ(ids.size(), 1000u);
}

// "params" appears only when parameters are given; passing nullopt equals leaving the argument
// out.
TEST(BVRemoteAutomationMessage, PayloadShapes)
{
    json params = { { "value", "on" } };
    struct Case {
        const char* name;
        json payload;
        json expected;
    } cases[] = {
        { "success", BVRemoteAutomationMessage::successPayloadWithParams(), json::parse(R"({"result": {"code": 100, "reason": "success"}})") },
        { "success with params", BVRemoteAutomationMessage::successPayloadWithParams(params), json::parse(R"({"result": {"code": 100, "reason": "success"}, "params": {"value": "on"}})") },
        { "success with reason", BVRemoteAutomationMessage::successPayloadWithReason("done"), json::parse(R"({"result": {"code": 100, "reason": "done"}})") },
        { "failure", BVRemoteAutomationMessage::failurePayloadWithReason("bad"), json::parse(R"({"result": {"code": 200, "reason": "bad"}})") },
        { "failure without params", BVRemoteAutomationMessage::failurePayloadWithReason("bad", std::nullopt), json::parse(R"({"result": {"code": 200, "reason": "bad"}})") },
        { "failure with params", BVRemoteAutomationMessage::failurePayloadWithReason("bad", params), json::parse(R"({"result": {"code": 200, "reason": "bad"}, "params": {"value": "on"}})") },
        { "suspend", BVRemoteAutomationMessage::suspendCommandPayload(), json::parse(R"({"cmd": "suspend"})") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.payload, c.expected);
    }
    // Needed besides the table because the JSON library compares numbers across kinds: 100.0 would
    // equal 100 there.
    EXPECT_TRUE(BVRemoteAutomationMessage::successPayloadWithParams()["result"]["code"].is_number_integer());
}

}
