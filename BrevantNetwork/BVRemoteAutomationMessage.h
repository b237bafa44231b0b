#pragma once

#include "NSError.h"
#include "NSObject.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class BVJSONWriter;

enum BVResultCode : long {
    BVResultCodeSuccess = 100,
    BVResultCodeFailure = 200,
};

// The envelope of every message on the runner connection, in either
// direction, and the payloads that go into its "data".
//
// "id" and "toId" of a received message are texts. Its "fromId" and
// "responseToMessageId" are kept whatever their JSON kind, so a reply goes
// back to the very value the runner sent ("fromId": 42 is answered with
// "toId": 42). Identifiers are compared as JSON values, so 42 and "42"
// differ. Where one must be kept as text (a stash key, an archive field),
// `identifierText` gives a text as it is and any other value as its compact
// JSON text.
class BVRemoteAutomationMessage : public NSObject {
    OBJC_CLASS(BVRemoteAutomationMessage, NSObject)
public:
    using OptionalId = std::optional<nlohmann::json>;

    BVRemoteAutomationMessage(std::string messageId, OptionalId responseToMessageId, OptionalId fromId, OptionalId toId, nlohmann::json data, double timestamp);

    // A new identifier, no sender, not a response, no timestamp.
    static Ref<BVRemoteAutomationMessage> initWithToId(OptionalId toId, nlohmann::json data);
    static Ref<BVRemoteAutomationMessage> initWithResponseToMessageId(OptionalId responseToMessageId, OptionalId fromId, OptionalId toId, nlohmann::json data);
    // To the runner side's service, "server".
    static Ref<BVRemoteAutomationMessage> messageToServerWithPayload(nlohmann::json payload);
    static Ref<BVRemoteAutomationMessage> messageToId(OptionalId toId, nlohmann::json payload);
    // A response without a sender.
    static Ref<BVRemoteAutomationMessage> messageToId(OptionalId toId, OptionalId inResponseToMessageId, nlohmann::json payload);

    // Answers this message: to its sender, from its recipient.
    Ref<BVRemoteAutomationMessage> generateResponseWithPayload(nlohmann::json payload) const;
    // The stringValue of that answer, written without building it.
    std::string responseStringWithPayload(const nlohmann::json& payload) const;

    // Nothing for text that is not JSON (the parser's error goes to `error`)
    // and for JSON that is not an envelope (no error).
    static Ref<BVRemoteAutomationMessage> messageWithJSONString(std::string_view text, Ref<NSError>* error = nullptr);
    // "id" and "toId" are texts and "data" is an object.
    static bool isMessageJSONValid(const nlohmann::json& json);
    // Compact JSON text; invalid UTF-8 in any text is replaced, never thrown.
    std::string stringValue() const;
    // The envelope as a JSON object, with the keys stringValue writes.
    nlohmann::json jsonValue() const;

    const std::string& messageId() const { return m_messageId; }
    const OptionalId& fromId() const { return m_fromId; }
    const OptionalId& toId() const { return m_toId; }
    const nlohmann::json& data() const { return m_data; }
    nlohmann::json& data() { return m_data; }
    const OptionalId& responseToMessageId() const { return m_responseToMessageId; }
    // Seconds; -1 when the received message had none. Never written.
    double timestamp() const { return m_timestamp; }

    // "params" is added when given; std::nullopt leaves it out.
    static nlohmann::json successPayloadWithParams(std::optional<nlohmann::json> params = std::nullopt);
    // A null pointer would silently become "params": null.
    static nlohmann::json successPayloadWithParams(std::nullptr_t) = delete;
    static nlohmann::json successPayloadWithReason(std::string_view reason);
    static nlohmann::json failurePayloadWithReason(std::string_view reason, std::optional<nlohmann::json> params);
    static nlohmann::json failurePayloadWithReason(std::string_view reason, std::nullptr_t) = delete;
    static nlohmann::json failurePayloadWithReason(std::string_view reason);
    static nlohmann::json suspendCommandPayload();

    static std::string identifierText(const nlohmann::json& identifier);

    // A new text, unique per message for the life of the process.
    static std::string uniqueIdentifier();

    std::string description() const override;

private:
    static void writeEnvelope(BVJSONWriter&, std::string_view messageId, const nlohmann::json& data, const OptionalId& toId, const OptionalId& fromId,
        const OptionalId& responseToMessageId);
    std::string m_messageId;
    OptionalId m_fromId;
    OptionalId m_toId;
    nlohmann::json m_data;
    OptionalId m_responseToMessageId;
    double m_timestamp;
};
