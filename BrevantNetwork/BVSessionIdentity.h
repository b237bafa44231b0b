#pragma once

#include <optional>
#include <string>

// Who a connection is, carried from the first handshake state to the second:
// a fresh connection has only its shared key; one resumed after a hand-off
// also has the agent id it was given, the runner message to answer and its
// sender, and whether the answer carries a screenshot.
struct BVSessionIdentity {
    std::string sharedKey;
    std::optional<std::string> resumeId {};
    std::optional<std::string> messageId {};
    std::optional<std::string> testerId {};
    bool takeScreenshot { false };
};
