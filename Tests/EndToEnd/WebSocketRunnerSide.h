#pragma once

#include "BeastTestServers.h"
#include "VitrelloProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Runs the companion's stand-in with the app's HOME, so that its launch
// command lands on the pasteboard the app reads.
inline void leaveLaunchCommand(const std::string& home, const std::vector<std::string>& arguments)
{
    std::string command = "HOME='" + home + "' '" VITRELLO_COMPANION "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
}

// The tests' side of a WebSocket runner: envelopes in and out of the Beast
// server, waited for by polling.
class WebSocketRunnerSide {
public:
    explicit WebSocketRunnerSide(beasttest::TestWebSocketServer& server)
        : m_server(server)
    {
    }

    bool waitForConnection(size_t count, double seconds = 30)
    {
        return VitrelloProcess::waitUntil(seconds, [&] { return m_server.connections() >= count; });
    }

    std::string send(const std::string& fromId, nlohmann::json data)
    {
        std::string id = "w-" + std::to_string(++m_counter);
        m_server.sendText(nlohmann::json({ { "id", id }, { "fromId", fromId }, { "toId", "agent" }, { "data", std::move(data) } }).dump());
        return id;
    }

    // The first message not yet taken that `matches`; null when none came in time.
    nlohmann::json take(const std::function<bool(const nlohmann::json&)>& matches, double seconds = 30)
    {
        nlohmann::json found;
        VitrelloProcess::waitUntil(seconds, [&] {
            auto messages = m_server.messages();
            for (size_t i = 0; i < messages.size(); ++i) {
                if (m_taken.contains(i))
                    continue;
                nlohmann::json message = nlohmann::json::parse(messages[i].data, nullptr, false);
                if (!message.is_discarded() && matches(message)) {
                    m_taken.insert(i);
                    found = std::move(message);
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    nlohmann::json replyTo(const std::string& id, double seconds = 30)
    {
        return take([&](const nlohmann::json& message) { return message.value("responseToMessageId", "") == id; }, seconds);
    }
    nlohmann::json request(const std::string& fromId, nlohmann::json data) { return replyTo(send(fromId, std::move(data)))["data"]; }

    static long code(const nlohmann::json& data) { return data.is_object() && data.contains("result") ? data["result"].value("code", 0L) : 0L; }

private:
    beasttest::TestWebSocketServer& m_server;
    unsigned m_counter { 0 };
    std::set<size_t> m_taken;
};
