/*
 * Splits a URL into scheme, host, port and request target, and joins these parts into text again.
 * Parsing cuts off the scheme, then the authority, and turns the tail into the target; a part that
 * breaks the rules refuses the whole URL. The scheme's default port tells whether the scheme is
 * known, fills in a missing port and decides whether the host header names one.
 */
#include "NetworkAddress.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

uint16_t defaultPort(std::string_view scheme)
{
    if (scheme == "ws" || scheme == "http")
        return 80;
    if (scheme == "wss" || scheme == "https")
        return 443;
    // Zero marks an unknown scheme, on which parse gives up.
    return 0;
}

bool isTargetCharacter(unsigned char c)
{
    // Leaves out spaces, control characters and bytes beyond ASCII, so a line break can't get into
    // the target.
    return c > 0x20 && c < 0x7f && c != '#';
}

}

std::optional<NetworkAddress> NetworkAddress::parse(std::string_view url)
{
    size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    NetworkAddress address;
    address.scheme.assign(url.substr(0, colon));
    std::transform(address.scheme.begin(), address.scheme.end(), address.scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!defaultPort(address.scheme))
        return std::nullopt;
    address.secure = address.scheme == "wss" || address.scheme == "https";
    std::string_view rest = url.substr(colon + 3);
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (authority.empty() || authority.find('@') != std::string_view::npos)
        return std::nullopt;
    std::string_view portText;
    // Brackets keep an IPv6 address's own colons apart from the port's: "[::1]:8080" gives host
    // "::1" and port text "8080".
    if (authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        address.host.assign(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // Without a colon the position is npos, and substr then takes the whole authority as the
        // host.
        size_t portColon = authority.rfind(':');
        address.host.assign(authority.substr(0, portColon));
        if (portColon != std::string_view::npos)
            portText = authority.substr(portColon + 1);
    }
    if (address.host.empty())
        return std::nullopt;
    for (unsigned char c : address.host) {
        if (!(std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == ':'))
            return std::nullopt;
    }
    boost::system::error_code literal;
    boost::asio::ip::make_address(address.host, literal);
    address.hostIsLiteral = !literal;
    // A colon may stand only in an address literal: "a:b:80" is cut at its last colon into host
    // "a:b", which fails here.
    if (!address.hostIsLiteral && address.host.find(':') != std::string::npos)
        return std::nullopt;
    address.port = defaultPort(address.scheme);
    if (!portText.empty()) {
        unsigned value = 0;
        auto [next, error] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // Parsing stops at the first non-digit, so the end must be reached: "80a" is refused, as
        // are 0 and 65536.
        if (error != std::errc() || next != portText.data() + portText.size() || value == 0 || value > 65535)
            return std::nullopt;
        address.port = uint16_t(value);
    }
    tail = tail.substr(0, tail.find('#'));
    if (!std::all_of(tail.begin(), tail.end(), [](char c) { return isTargetCharacter(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    // The target starts with a slash in either case: an empty tail becomes "/", and "?x=1" becomes
    // "/?x=1".
    address.target = tail.empty() || tail.front() != '/' ? "/" + std::string(tail) : std::string(tail);
    return address;
}

std::string NetworkAddress::hostHeader() const
{
    // Puts back the brackets that parse took off, without which a port couldn't be told from the
    // address.
    std::string header = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port != defaultPort(scheme))
        header += ":" + std::to_string(port);
    return header;
}

std::string NetworkAddress::text() const
{
    return scheme + "://" + hostHeader() + target;
}
