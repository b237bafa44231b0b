// Replies the agent takes from outside and passes on: the page agent's answer
// to a web command, which becomes the runner's reply.
#include "FuzzSupport.h"

#include "BVAutomateWebDescriptor.h"
#include "BVJSONSerialization.h"
#include "BVRemoteAutomationMessage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json reply;
    Ref<NSError> error;
    if (!bvParseJSON(bv_fuzz::text(data, size), reply, &error)) {
        if (!error)
            std::abort();
        return 0;
    }
    if (!BVAutomateWebDescriptor::isWellFormedReply(reply))
        return 0;
    auto request = make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", nlohmann::json::object(), -1);
    std::string sent = request->generateResponseWithPayload(std::move(reply))->stringValue();
    if (!BVRemoteAutomationMessage::messageWithJSONString(sent))
        std::abort();
    return 0;
}
