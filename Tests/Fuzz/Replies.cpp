// Replies the agent takes from outside: the page agent's answer to a web
// command, which becomes the runner's reply, and the cloud lookup's answer,
// which names the WebSocket address to dial. Each input is offered to both,
// and its reading is checked against the JSON library's.
#include "FuzzSupport.h"

#include <cctype>

#include "BVAutomateWebDescriptor.h"
#include "BVJSONSerialization.h"
#include "BVRemoteAutomationMessage.h"
#include "BVWebSocketsClientRemoteAutomationProvider.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Whatever the lookup answers, the agent dials only a WebSocket address.
    if (Ref<NSURL> address = BVWebSocketsClientRemoteAutomationProvider::webSocketURLFromLookupReply(bv_fuzz::text(data, size))) {
        std::string scheme = address->scheme();
        for (char& c : scheme)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "ws" && scheme != "wss")
            std::abort();
    }

    // The agent reads text as the JSON library does: the same texts refused,
    // the same values read, and what it writes is the library's own text.
    // The library stops at a NUL byte and knows no nesting bound; the agent
    // reads on and refuses deeper nesting.
    std::string_view text = bv_fuzz::text(data, size);
    nlohmann::json reply;
    Ref<NSError> error;
    bool read = bvParseJSON(text, reply, &error);
    if (!read && !error)
        std::abort();
    bool comparable = text.find('\0') == std::string_view::npos && (read || error->localizedDescription().find("nested too deeply") == std::string::npos);
    if (comparable) {
        nlohmann::json library = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (read == library.is_discarded())
            std::abort();
        if (read && (reply.dump() != library.dump() || bvWriteJSON(reply) != library.dump()))
            std::abort();
    }
    if (!read)
        return 0;
    if (!BVAutomateWebDescriptor::isWellFormedReply(reply))
        return 0;
    auto request = make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", nlohmann::json::object(), -1);
    std::string sent = request->generateResponseWithPayload(std::move(reply))->stringValue();
    if (!BVRemoteAutomationMessage::messageWithJSONString(sent))
        std::abort();
    return 0;
}
