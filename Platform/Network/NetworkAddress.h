#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The parts of a ws, wss, http or https URL that a connection needs.
struct NetworkAddress {
    std::string scheme; // lower case
    std::string host; // without IPv6 brackets
    uint16_t port { 0 };
    std::string target; // path and query, "/" at least
    bool secure { false };
    bool hostIsLiteral { false }; // an IPv4 or IPv6 address, not a name

    // Nothing for another scheme, a missing host, a bad port, user
    // information or a fragment-only oddity; the fragment is dropped.
    static std::optional<NetworkAddress> parse(std::string_view url);
    // The Host header: the host (bracketed for IPv6) and the port when it is
    // not the scheme's default.
    std::string hostHeader() const;
    std::string text() const;
};
