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
    return initWithResponseToMessageId(m_messageId, m_toId, m_fromId, std::move(payload));
}

Ref<BVRemoteAutomationMessage> BVRemoteAutomationMessage::messageWithJSONString(std::string_view text, Ref<NSError>* error)
{
    nlohmann::json json;
    if (!bvParseJSON(text, json, error))
        return nullptr;
    if (!isMessageJSONValid(json))
        return nullptr;
    // One walk over the members, taking each where it lies: every command
    // a runner sends comes through here.
    std::string messageId;
    OptionalId responseToMessageId, fromId, toId;
    nlohmann::json data;
    double timestamp = -1;
    for (auto& [key, value] : json.get_ref<nlohmann::json::object_t&>()) {
        if (key == "id")
            messageId = std::move(value.get_ref<std::string&>());
        else if (key == "toId")
            toId = std::move(value);
        else if (key == "fromId")
            fromId = std::move(value);
        else if (key == "responseToMessageId")
            responseToMessageId = std::move(value);
        else if (key == "data")
            data = std::move(value);
        else if (key == "timestamp" && value.is_number())
            timestamp = value.get<double>();
    }
    return make<BVRemoteAutomationMessage>(std::move(messageId), std::move(responseToMessageId), std::move(fromId), std::move(toId), std::move(data), timestamp);
}

bool BVRemoteAutomationMessage::isMessageJSONValid(const nlohmann::json& json)
{
    if (!json.is_object())
        return false;
    auto id = json.find("id");
    auto toId = json.find("toId");
    auto data = json.find("data");
    return id != json.end() && id->is_string() && toId != json.end() && toId->is_string() && data != json.end() && data->is_object();
}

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

std::string BVRemoteAutomationMessage::stringValue() const
{
    // Written member by member into one buffer: a large "data" (a screenshot,
    // an element tree) is written where it lies instead of being copied into
    // an envelope first.
    BVJSONWriter writer;
    writer.beginObject();
    writer.key("id");
    writer.string(m_messageId);
    auto member = [&writer](std::string_view key, const nlohmann::json& value) {
        writer.key(key);
        writer.value(value);
    };
    if (!m_data.is_null())
        member("data", m_data);
    if (m_toId)
        member("toId", *m_toId);
    if (m_fromId)
        member("fromId", *m_fromId);
    if (m_responseToMessageId)
        member("responseToMessageId", *m_responseToMessageId);
    writer.endObject();
    return std::string(writer.text());
}

std::string BVRemoteAutomationMessage::description() const
{
    return stringValue();
}

nlohmann::json BVRemoteAutomationMessage::successPayloadWithParams(std::optional<nlohmann::json> params)
{
    nlohmann::json payload = resultPayload(BVResultCodeSuccess, "success");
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
    return { { "cmd", "suspend" } };
}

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
        std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%04X%08X-%d", word(device), word(device) & 0xFFFF, (word(device) & 0x0FFF) | 0x4000,
            (word(device) & 0x3FFF) | 0x8000, word(device) & 0xFFFF, word(device), static_cast<int>(getpid()));
        return std::string(text);
    }());
    static std::atomic<unsigned long long> counter { 0 };
    unsigned long long number = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    std::string identifier;
    identifier.reserve(prefix.size() + 17);
    identifier = prefix;
    identifier += '-';
    for (int shift = 60; shift >= 0; shift -= 4)
        identifier += "0123456789ABCDEF"[(number >> shift) & 0xF];
    return identifier;
}
