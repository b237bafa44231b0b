#pragma once

// Loopback servers run by the tests on a thread of their own: a WebSocket
// server (plain or TLS) whose answers the test chooses, and an HTTPS server
// answering each GET through a function. State is read from any thread.

#include "TestCertificates.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace beasttest {

class WebSocketServerImpl;
class HTTPSServerImpl;

class TestWebSocketServer {
public:
    struct Options {
        std::optional<TestTLSIdentity> tls;
        // The subprotocol the server answers with; empty answers none.
        std::string protocolReply = "bv-automation-protocol";
        // Answers the upgrade with this HTTP status instead of accepting it.
        unsigned refuseWithStatus = 0;
        // Never reads after the handshake, so pings go unanswered.
        bool silent = false;
        // Sends every message back as it came.
        bool echo = false;
        // Hangs up after reading the opening request, without an answer.
        bool dropBeforeHandshake = false;
        // The same for the attempts (counted from 1) for which this answers true.
        std::function<bool(size_t attempt)> hangUpOnAttempt;
        // Ends the TCP connection right after the opening handshake.
        bool dropAfterOpen = false;
    };
    struct Message {
        bool text;
        std::string data;
    };

    TestWebSocketServer();
    explicit TestWebSocketServer(Options options);
    ~TestWebSocketServer();
    TestWebSocketServer(const TestWebSocketServer&) = delete;
    TestWebSocketServer& operator=(const TestWebSocketServer&) = delete;

    uint16_t port() const;
    std::string url(const std::string& host = "127.0.0.1", const std::string& path = "/agent") const;

    // TCP connections taken, and opening handshakes completed.
    size_t attempts() const;
    size_t connections() const;
    // Close frames received from clients, and connections that ended.
    size_t closesReceived() const;
    size_t ended() const;
    std::vector<Message> messages() const;
    size_t messageCount() const;
    // From the start of the latest write to the arrival of the latest
    // message, both seen on the server's thread: a round trip the server
    // starts, timed as a runner in a process of its own would time it.
    double lastExchangeMicroseconds() const;
    std::string lastOfferedProtocols() const;
    std::string lastHostHeader() const;

    // To the latest connection.
    void sendText(std::string text);
    void sendBinary(std::string bytes);
    void close(uint16_t code = 1000, std::string reason = {});
    // Ends the TCP connection without a close frame.
    void drop();

private:
    std::unique_ptr<WebSocketServerImpl> m_impl;
};

class TestHTTPSServer {
public:
    struct Reply {
        Reply(unsigned status = 200, std::string body = {}, std::vector<std::pair<std::string, std::string>> headers = {}, bool chunked = false)
            : status(status)
            , body(std::move(body))
            , headers(std::move(headers))
            , chunked(chunked)
        {
        }
        unsigned status;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // Sent with chunked transfer encoding instead of a length.
        bool chunked;
    };
    using Handler = std::function<Reply(const std::string& target)>;

    TestHTTPSServer(const TestTLSIdentity& identity, Handler handler);
    ~TestHTTPSServer();
    TestHTTPSServer(const TestHTTPSServer&) = delete;
    TestHTTPSServer& operator=(const TestHTTPSServer&) = delete;

    uint16_t port() const;
    std::string url(const std::string& target, const std::string& host = "localhost") const;
    std::vector<std::string> targets() const;

private:
    std::unique_ptr<HTTPSServerImpl> m_impl;
};

// A loopback port that nothing listens on: bound for a moment, then released.
uint16_t unusedLoopbackPort();

}
