#pragma once

// A runner for the tests: length-prefixed JSON frames over loopback TCP, the
// handshake, and commands answered by "responseToMessageId". Blocking calls
// with time-outs; a test that drives an agent in its own process calls them
// from another thread while the main loop turns.

#include "LoopbackClient.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <optional>
#include <string>

class BVTestRunnerClient {
public:
    // A loopback port that was free a moment ago, from the kernel's
    // ephemeral range (above the agent's lowest accepted port, 5000).
    static uint16_t freePort()
    {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    explicit BVTestRunnerClient(std::string runnerId = "runner")
        : m_runnerId(std::move(runnerId))
    {
    }

    bool connect(uint16_t port)
    {
        m_unclaimed.clear();
        return m_socket.connect(port);
    }
    void close() { m_socket.close(); }
    bool waitClosed(double seconds = 5) { return m_socket.waitClosed(seconds); }
    bool staysQuiet(double seconds) { return m_unclaimed.empty() && m_socket.staysQuiet(seconds); }
    LoopbackClient& socket() { return m_socket; }
    const std::string& runnerId() const { return m_runnerId; }

    // Sends one envelope from this runner; answers its "id".
    std::string send(nlohmann::json data, std::optional<nlohmann::json> responseTo = std::nullopt)
    {
        std::string id = m_runnerId + "-" + std::to_string(++m_counter);
        nlohmann::json envelope = { { "id", id }, { "fromId", m_runnerId }, { "toId", "agent" }, { "data", std::move(data) } };
        if (responseTo)
            envelope["responseToMessageId"] = *responseTo;
        m_socket.sendFrame(envelope.dump());
        return id;
    }
    bool sendText(std::string_view text) { return m_socket.sendFrame(text); }

    // The next message, set-aside ones first; nothing on time-out, close or
    // a frame that is not JSON.
    std::optional<nlohmann::json> receive(double seconds = 5)
    {
        if (!m_unclaimed.empty()) {
            nlohmann::json next = std::move(m_unclaimed.front());
            m_unclaimed.pop_front();
            return next;
        }
        return readOne(seconds);
    }

    // The answer to message `id`; other messages are set aside for receive().
    std::optional<nlohmann::json> replyTo(const std::string& id, double seconds = 5)
    {
        for (auto it = m_unclaimed.begin(); it != m_unclaimed.end(); ++it) {
            if (isReplyTo(*it, id)) {
                nlohmann::json reply = std::move(*it);
                m_unclaimed.erase(it);
                return reply;
            }
        }
        for (;;) {
            auto message = readOne(seconds);
            if (!message)
                return std::nullopt;
            if (isReplyTo(*message, id))
                return message;
            m_unclaimed.push_back(std::move(*message));
        }
    }

    // Sends and waits for the answer's "data".
    std::optional<nlohmann::json> request(nlohmann::json data, double seconds = 5)
    {
        auto reply = replyTo(send(std::move(data)), seconds);
        if (!reply)
            return std::nullopt;
        return (*reply)["data"];
    }

    // "hs_get_client_info"; answers the client info.
    std::optional<nlohmann::json> clientInfo(std::optional<nlohmann::json> serverVersion = std::nullopt, std::optional<bool> isResuming = std::nullopt)
    {
        nlohmann::json data = { { "handshake", "hs_get_client_info" } };
        if (serverVersion)
            data["serverVersion"] = *serverVersion;
        if (isResuming)
            data["isResuming"] = *isResuming;
        return request(std::move(data));
    }

    // "hs_accepted" with the agent id and the configuration; no answer comes.
    void accept(const std::string& agentId = "agent", std::optional<bool> suspendOnCrash = std::nullopt)
    {
        nlohmann::json data = { { "handshake", "hs_accepted" }, { "id", agentId } };
        if (suspendOnCrash)
            data["config"] = { { "suspendOnCrash", *suspendOnCrash } };
        send(std::move(data));
    }

    // The whole handshake; answers the client info.
    std::optional<nlohmann::json> handshake(std::optional<nlohmann::json> serverVersion = std::nullopt, std::optional<bool> suspendOnCrash = std::nullopt)
    {
        auto info = clientInfo(std::move(serverVersion));
        if (info)
            accept("agent", suspendOnCrash);
        return info;
    }

    // {"cmd": name, "params": params}; answers the reply's "data".
    std::optional<nlohmann::json> command(const std::string& name, nlohmann::json params = nlohmann::json::object(), double seconds = 5)
    {
        return request({ { "cmd", name }, { "params", std::move(params) } }, seconds);
    }

    static long resultCode(const std::optional<nlohmann::json>& data)
    {
        if (!data || !data->is_object() || !data->contains("result") || !(*data)["result"].is_object())
            return 0;
        return (*data)["result"].value("code", 0L);
    }
    static std::string reason(const std::optional<nlohmann::json>& data)
    {
        if (!data || !data->is_object() || !data->contains("result") || !(*data)["result"].is_object())
            return {};
        return (*data)["result"].value("reason", std::string());
    }

private:
    static bool isReplyTo(const nlohmann::json& message, const std::string& id)
    {
        auto found = message.find("responseToMessageId");
        return found != message.end() && *found == id;
    }

    std::optional<nlohmann::json> readOne(double seconds)
    {
        auto frame = m_socket.readFrame(seconds);
        if (!frame)
            return std::nullopt;
        auto parsed = nlohmann::json::parse(*frame, nullptr, false);
        if (parsed.is_discarded())
            return std::nullopt;
        return parsed;
    }

    LoopbackClient m_socket;
    std::string m_runnerId;
    unsigned m_counter { 0 };
    std::deque<nlohmann::json> m_unclaimed;
};
