/*
 * Opens one TCP connection to a loopback port and talks to a server there in raw bytes or in
 * frames, a four-byte length followed by the body. The descriptor m_fd is the only state: connect
 * fills it, close puts it back to -1, and the sends, reads and waits act on it. Reads go through
 * waitReadable before they call recv, so a silent server gives an empty result at the deadline.
 * Failures come back as false or nullopt.
 */
#pragma once

// A blocking test client on 127.0.0.1 with time-outs on every wait, so a test
// that expects bytes never hangs; they are hang detectors (TestTime.h), but
// for staysQuiet's, which is the wait itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>


#include "TestTime.h"
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LoopbackClient {
public:
    LoopbackClient() = default;
    // The result of connect is dropped here; isOpen tells afterwards whether it succeeded.
    explicit LoopbackClient(uint16_t port) { connect(port); }
    ~LoopbackClient() { close(); }
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool connect(uint16_t port)
    {
        close();
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_fd < 0)
            return false;
        // Without TCP_NODELAY the kernel may hold back a small write until earlier data is
        // acknowledged, which would blur the timing of short messages.
        int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            close();
            return false;
        }
        return true;
    }

    // Knows this side's descriptor only: it stays true after the server has closed, which
    // waitClosed detects.
    bool isOpen() const { return m_fd >= 0; }

    bool send(const void* bytes, size_t length)
    {
        auto* data = static_cast<const uint8_t*>(bytes);
        while (length > 0) {
            // The kernel may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
            // write to a closed connection into an error return; otherwise SIGPIPE would end the
            // test process.
            ssize_t sent = ::send(m_fd, data, length, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            length -= size_t(sent);
        }
        return true;
    }
    bool send(std::string_view text) { return send(text.data(), text.size()); }
    bool send(const std::vector<uint8_t>& bytes) { return send(bytes.data(), bytes.size()); }

    // The length is big-endian and leaves out its own four bytes: a body of 258 bytes starts with
    // 0, 0, 1, 2.
    static std::vector<uint8_t> frame(std::string_view body)
    {
        uint32_t length = uint32_t(body.size());
        std::vector<uint8_t> bytes(4 + body.size());
        bytes[0] = uint8_t(length >> 24);
        bytes[1] = uint8_t(length >> 16);
        bytes[2] = uint8_t(length >> 8);
        bytes[3] = uint8_t(length);
        if (!body.empty())
            std::memcpy(bytes.data() + 4, body.data(), body.size());
        return bytes;
    }
    bool sendFrame(std::string_view body) { return send(frame(body)); }

    // Exactly `length` bytes, or nothing on time-out or close.
    std::optional<std::vector<uint8_t>> readExactly(size_t length, double seconds = 5)
    {
        std::vector<uint8_t> bytes(length);
        size_t got = 0;
        // One deadline covers all the pieces, so a server that trickles bytes cannot extend the
        // wait. Bytes taken before a failure are gone from the stream.
        auto deadline = bv_test::Deadline(seconds).end();
        while (got < length) {
            if (!waitReadable(deadline))
                return std::nullopt;
            ssize_t count = ::recv(m_fd, bytes.data() + got, length - got, 0);
            if (count <= 0)
                return std::nullopt;
            got += size_t(count);
        }
        return bytes;
    }

    // The header and the body each get `seconds`, so the whole may take twice that. A length of 0
    // gives an empty string, not nullopt.
    std::optional<std::string> readFrame(double seconds = 5)
    {
        auto header = readExactly(4, seconds);
        if (!header)
            return std::nullopt;
        uint32_t length = (uint32_t((*header)[0]) << 24) | (uint32_t((*header)[1]) << 16) | (uint32_t((*header)[2]) << 8) | (*header)[3];
        auto body = readExactly(length, seconds);
        if (!body)
            return std::nullopt;
        return std::string(body->begin(), body->end());
    }

    // True once the server has closed (end of stream or reset); unread bytes
    // before the end are skipped.
    bool waitClosed(double seconds = 5)
    {
        auto deadline = bv_test::Deadline(seconds).end();
        uint8_t scratch[4096];
        for (;;) {
            if (!waitReadable(deadline))
                return false;
            ssize_t count = ::recv(m_fd, scratch, sizeof(scratch), 0);
            if (count <= 0)
                return true;
        }
    }

    // Nothing arrives and the connection stays open for `seconds`.
    bool staysQuiet(double seconds)
    {
        // Taken from the clock directly, as Deadline would stretch the wait by kTimeScale. A close
        // also makes the socket readable, so it ends the quiet too.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        return !waitReadable(deadline);
    }

    // Ends this side's sending only; replies can still be read.
    void shutdownWrite()
    {
        if (m_fd >= 0)
            ::shutdown(m_fd, SHUT_WR);
    }

    // Closes with a reset instead of an orderly end.
    void abort()
    {
        if (m_fd < 0)
            return;
        // Linger switched on with a time of 0 makes the close below drop unsent data and send a
        // reset.
        linger option { 1, 0 };
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &option, sizeof(option));
        close();
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    bool waitReadable(std::chrono::steady_clock::time_point deadline)
    {
        for (;;) {
            // Worked out anew each round, so a poll that a signal interrupts (-1) resumes with the
            // time that is left instead of starting over.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left < 0)
                return false;
            pollfd entry { m_fd, POLLIN, 0 };
            int ready = ::poll(&entry, 1, int(left));
            if (ready > 0)
                return true;
            if (ready == 0)
                return false;
        }
    }

    int m_fd { -1 };
};
