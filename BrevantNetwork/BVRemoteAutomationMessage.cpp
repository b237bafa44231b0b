/*
 * Builds, reads and writes the JSON envelopes of the runner connection. Received text goes through
 * messageWithJSONString, which sorts the members into slots in one pass and accepts them only if
 * the shared envelope test passes. Outgoing text comes from writeEnvelope, used both for a
 * finished message and for a reply that is never built as an object. Messages created here take
 * their identifier from uniqueIdentifier, whose process-wide prefix and counter are the only
 * changing shared state. The payload functions make the objects that go under "data".
 */
#include "BVRemoteAutomationMessage.h"

#include "BVJSONSerialization.h"
#include "BVJSONWriter.h"
#include "ClassBuilder.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationMessage)

namespace {

// "id" and "toId" are texts and "data" is an object; a member the text
// lacks is a discarded value.
bool envelopeMembersAreValid(const nlohmann::json& id, const nlohmann::json& toId, const nlohmann::json& data)
{
    // A discarded value is neither text nor object, so a missing member fails just as one of the
    // wrong kind does; JSON null fails too.
    return id.is_string() && toId.is_string() && data.is_object();
}

// Code 200 with reason "no window" becomes {"result": {"code": 200, "reason": "no window"}}.
// Callers add "params" beside "result", not inside it.
nlohmann::json resultPayload(BVResultCode code, std::string_view reason)
{
    // Member by member: a braced list would build every value twice.
    nlohmann::json result(nlohmann::json::value_t::object);
    result["code"] = static_cast<long>(code);
    result["reason"] = reason;
    nlohmann::json payload(nlohmann::json::value_t::object);
    payload["result"] = std::move(result);
    return payload;
}

}

// The response identifier comes before the sender and the recipient. All three have the same type,
// so swapped arguments still compile.
BVRemoteAutomationMessage::BVRemoteAutomationMessage(std::string messageId, OptionalId responseToMessageId, OptionalId fromId, OptionalId toId, nlohmann::json data, double timestamp)
    : m_messageId(std::move(messageId))
    , m_fromId(std::move(fromId))
    , m_toId(std::move(toId))
    , m_data(std::move(data))
    , m_responseToMessageId(std::move(responseToMessageId))
    , m_timestamp(timestamp)
{
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::initWithToId(OptionalId toId, nlohmann::json data)
{
    return make<BVRemoteAutomationMessage>(uniqueIdentifier(), std::nullopt, std::nullopt, std::move(toId), std::move(data), -1);
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::initWithResponseToMessageId(OptionalId responseToMessageId, OptionalId fromId, OptionalId toId, nlohmann::json data)
{
    return make<BVRemoteAutomationMessage>(uniqueIdentifier(), std::move(responseToMessageId), std::move(fromId), std::move(toId), std::move(data), -1);
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::messageToServerWithPayload(nlohmann::json payload)
{
    // The literal becomes a JSON text inside the optional, so "toId" is written as "server".
    return initWithToId("server", std::move(payload));
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::messageToId(OptionalId toId, nlohmann::json payload)
{
    return initWithToId(std::move(toId), std::move(payload));
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::messageToId(OptionalId toId, OptionalId inResponseToMessageId, nlohmann::json payload)
{
    return initWithResponseToMessageId(std::move(inResponseToMessageId), std::nullopt, std::move(toId), std::move(payload));
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::generateResponseWithPayload(nlohmann::json payload) const
{
    // The two ends change places: message "A" from 42 to "device" is answered with
    // responseToMessageId "A", fromId "device" and toId 42. A message without a sender gives a
    // reply without "toId".
    return initWithResponseToMessageId(m_messageId, m_toId, m_fromId, std::move(payload));
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::messageWithJSONString(std::string_view text, Ref<NSError>* error)
{
    // The envelope's members are read straight into their places, without
    // building the envelope first: every command a runner sends comes
    // through here. A member left discarded was not in the text.
    static constexpr auto absent = nlohmann::json::value_t::discarded;
    struct {
        nlohmann::json id = nlohmann::json(absent), toId = nlohmann::json(absent), fromId = nlohmann::json(absent),
                       responseToMessageId = nlohmann::json(absent), data = nlohmann::json(absent), timestamp = nlohmann::json(absent), other;
    } members;
    // Keys the envelope does not know share the slot `other`, which is not read afterwards, so
    // additional members do not make a message invalid.
    auto slotFor = [&members](std::string_view key) -> nlohmann::json& {
        if (key == "id")
            return members.id;
        if (key == "toId")
            return members.toId;
        if (key == "fromId")
            return members.fromId;
        if (key == "responseToMessageId")
            return members.responseToMessageId;
        if (key == "data")
            return members.data;
        if (key == "timestamp")
            return members.timestamp;
        return members.other;
    };
    // Parsing must come first, since it fills the slots that the envelope test reads.
    if (!bvParseJSONMembers(text, slotFor, error) || !envelopeMembersAreValid(members.id, members.toId, members.data))
        return nullptr;
    // Only an absent member becomes nullopt. A "fromId": null in the text stays a present JSON
    // null, and the reply then carries "toId": null.
    auto optional = [](nlohmann::json& member) { return member.is_discarded() ? std::nullopt : OptionalId(std::move(member)); };
    // get_ref throws on a value that is not a string; the envelope test above has ruled that out
    // for "id". A timestamp of another kind, such as the text "5", counts as missing and gives -1.
    return make<BVRemoteAutomationMessage>(std::move(members.id.get_ref<std::string&>()), optional(members.responseToMessageId), optional(members.fromId),
        std::move(members.toId), std::move(members.data), members.timestamp.is_number() ? members.timestamp.get<double>() : -1);
}

std::string BVRemoteAutomationMessage::responseStringWithPayload(const nlohmann::json& payload) const
{
    BVJSONWriter writer;
    // The sender is passed as recipient and the recipient as sender, matching
    // generateResponseWithPayload. Each call takes a new identifier, so two replies to one message
    // differ in "id".
    writeEnvelope(writer, uniqueIdentifier(), payload, m_fromId, m_toId, m_messageId);
    return std::string(writer.text());
}

bool BVRemoteAutomationMessage::isMessageJSONValid(const nlohmann::json& json)
{
    if (!json.is_object())
        return false;
    // Static because the lambda returns a reference to it; being discarded, it makes a missing key
    // fail the envelope test.
    static const nlohmann::json absent(nlohmann::json::value_t::discarded);
    auto member = [&json](const char* key) -> const nlohmann::json& {
        auto found = json.find(key);
        return found == json.end() ? absent : *found;
    };
    return envelopeMembersAreValid(member("id"), member("toId"), member("data"));
}

// Copies "data", unlike stringValue. nlohmann::json sorts object keys, so dumping this value gives
// another member order than the id-first text of writeEnvelope.
nlohmann::json BVRemoteAutomationMessage::jsonValue() const
{
    nlohmann::json json = nlohmann::json::object();
    json["id"] = m_messageId;
    if (!m_data.is_null())
        json["data"] = m_data;
    if (m_toId)
        json["toId"] = *m_toId;
    if (m_fromId)
        json["fromId"] = *m_fromId;
    if (m_responseToMessageId)
        json["responseToMessageId"] = *m_responseToMessageId;
    return json;
}

// Here the recipient comes before the sender, the reverse of the constructor's order; check both
// when passing identifiers on.
void BVRemoteAutomationMessage::writeEnvelope(BVJSONWriter& writer, std::string_view messageId, const nlohmann::json& data, const OptionalId& toId,
    const OptionalId& fromId, const OptionalId& responseToMessageId)
{
    // Written member by member into one buffer: a large "data" (a screenshot,
    // an element tree) is written where it lies instead of being copied into
    // an envelope first.
    writer.beginObject();
    writer.key("id");
    writer.string(messageId);
    auto member = [&writer](std::string_view key, const nlohmann::json& value) {
        writer.key(key);
        writer.value(value);
    };
    // Only null leaves "data" out; an empty object is written as {}.
    if (!data.is_null())
        member("data", data);
    if (toId)
        member("toId", *toId);
    if (fromId)
        member("fromId", *fromId);
    if (responseToMessageId)
        member("responseToMessageId", *responseToMessageId);
    writer.endObject();
}

// Keeps the message's own identifier, so repeated calls give the same text as long as nobody
// changes the payload through data().
std::string BVRemoteAutomationMessage::stringValue() const
{
    BVJSONWriter writer;
    writeEnvelope(writer, m_messageId, m_data, m_toId, m_fromId, m_responseToMessageId);
    return std::string(writer.text());
}

std::string BVRemoteAutomationMessage::description() const
{
    return stringValue();
}

nlohmann::json BVRemoteAutomationMessage::successPayloadWithParams(std::optional<nlohmann::json> params)
{
    nlohmann::json payload = resultPayload(BVResultCodeSuccess, "success");
    // An optional that holds JSON null still counts as given and adds "params": null.
    if (params)
        payload["params"] = std::move(*params);
    return payload;
}

nlohmann::json BVRemoteAutomationMessage::successPayloadWithReason(std::string_view reason)
{
    return resultPayload(BVResultCodeSuccess, reason);
}

nlohmann::json BVRemoteAutomationMessage::failurePayloadWithReason(std::string_view reason, std::optional<nlohmann::json> params)
{
    nlohmann::json payload = resultPayload(BVResultCodeFailure, reason);
    if (params)
        payload["params"] = std::move(*params);
    return payload;
}

nlohmann::json BVRemoteAutomationMessage::failurePayloadWithReason(std::string_view reason)
{
    return resultPayload(BVResultCodeFailure, reason);
}

nlohmann::json BVRemoteAutomationMessage::suspendCommandPayload()
{
    // A list of pairs that start with a text becomes an object, here {"cmd": "suspend"}. It has no
    // "result", unlike the payloads above.
    return { { "cmd", "suspend" } };
}

// The text "42" and the number 42 both give 42 here, although they differ when compared as JSON
// values.
std::string BVRemoteAutomationMessage::identifierText(const nlohmann::json& identifier)
{
    return identifier.is_string() ? identifier.get<std::string>() : bvWriteJSON(identifier);
}

std::string BVRemoteAutomationMessage::uniqueIdentifier()
{
    // A random prefix per process and a counter: unique per message without a
    // random draw on every call. The prefix is never destroyed: a command
    // thread may still build its reply while the process exits.
    static const std::string& prefix = *new std::string([] {
        std::random_device device;
        std::uniform_int_distribution<unsigned> word;
        char text[64];
        // The first five groups have the shape of a version 4 UUID: the masks force the third
        // group to start with 4 and the fourth with 8 to B, so 0xABCD becomes 4BCD in the third.
        // With 36 characters, a dash and the process number, the text fits the 64 bytes.
        std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X-%d", word(device), word(device) & 0xFFFF, (word(device) & 0x0FFF) | 0x4000,
            (word(device) & 0x3FFF) | 0x8000, word(device) & 0xFFFF, word(device), static_cast<int>(getpid()));
        return std::string(text);
    }());
    static std::atomic<unsigned long long> counter { 0 };
    // fetch_add answers the old value, so the first message gets 1. Relaxed order is enough
    // because the numbers need only differ between threads.
    unsigned long long number = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    std::string identifier;
    // 17 is the dash plus the 16 hex digits of a 64-bit number.
    identifier.reserve(prefix.size() + 17);
    identifier = prefix;
    identifier += '-';
    // Takes four bits at a time from the top and keeps leading zeros, so every suffix has the same
    // length: 26 ends in 001A.
    for (int shift = 60; shift >= 0; shift -= 4)
        identifier += "0123456789ABCDEF"[(number >> shift) & 0xF];
    return identifier;
}
