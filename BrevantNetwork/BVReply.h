#pragma once

#include "BVRemoteAutomationMessage.h"

#include <nlohmann/json.hpp>

#include <functional>

// The answer to one received message: the message answered and where its
// payload goes. The connection states get one with every message and the
// dispatcher calls one with every command's payload, so a state can hand its
// own to the dispatcher. Copyable and callable from any thread; a holder that
// answers later keeps its own copy.
class BVReply {
public:
    // Turns the payload into the answer to `request` and sends it.
    using Send = std::function<void(BVRemoteAutomationMessage* request, nlohmann::json payload)>;

    BVReply() = default;
    BVReply(Ref<BVRemoteAutomationMessage> request, Send send)
        : m_request(std::move(request))
        , m_send(std::move(send))
    {
    }

    BVRemoteAutomationMessage* request() const { return m_request.get(); }
    explicit operator bool() const { return bool(m_send); }
    // The payload is handed over, not copied.
    void operator()(nlohmann::json payload) const { m_send(m_request.get(), std::move(payload)); }

private:
    Ref<BVRemoteAutomationMessage> m_request;
    Send m_send;
};
