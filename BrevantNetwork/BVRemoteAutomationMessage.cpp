#include "BVRemoteAutomationMessage.h"

#include "BVJSONSerialization.h"
#include "ClassBuilder.h"

#include <atomic>
#include <cstdio>
#include <random>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationMessage)

namespace {

BVRemoteAutomationMessage::OptionalId memberOrNothing(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return *found;
}

nlohmann::json resultPayload(BVResultCode code, std::string_view reason)
{
    return { { "result", { { "code", static_cast<long>(code) }, { "reason", reason } } } };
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
    double timestamp = -1;
    auto stamp = json.find("timestamp");
    if (stamp != json.end() && stamp->is_number())
        timestamp = stamp->get<double>();
    return make<BVRemoteAutomationMessage>(json["id"].get<std::string>(), memberOrNothing(json, "responseToMessageId"), memberOrNothing(json, "fromId"),
        json["toId"].get<std::string>(), std::move(json["data"]), timestamp);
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
    // Written member by member: a large "data" (a screenshot, an element
    // tree) is written where it lies instead of being copied into an envelope.
    std::string text = "{\"id\":";
    text += bvWriteJSON(m_messageId);
    auto member = [&text](const char* key, const nlohmann::json& value) {
        text += ",\"";
        text += key;
        text += "\":";
        text += bvWriteJSON(value);
    };
    if (!m_data.is_null())
        member("data", m_data);
    if (m_toId)
        member("toId", *m_toId);
    if (m_fromId)
        member("fromId", *m_fromId);
    if (m_responseToMessageId)
        member("responseToMessageId", *m_responseToMessageId);
    text += '}';
    return text;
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
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "-%016llX", counter.fetch_add(1, std::memory_order_relaxed) + 1);
    return prefix + suffix;
}
