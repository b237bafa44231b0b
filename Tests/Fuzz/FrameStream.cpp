// Any bytes on the TCP transport's connection, split into pieces that arrive
// apart: every whole frame of UTF-8 text is delivered once, in order, and the
// connection's end is always reported, so the server can take the next runner.
#include "FuzzSupport.h"

#include "LoopbackClient.h"

#include "BVSocketsServerRemoteAutomationProvider.h"
#include "ClassBuilder.h"
#include "NSString.h"

#include <string>
#include <vector>

class FuzzProviderEvents : public NSObject {
    OBJC_CLASS(FuzzProviderEvents, NSObject)
public:
    size_t established { 0 };
    size_t ended { 0 };
    std::vector<std::string> messages;

    void didEstablish(NSObject*) { ++established; }
    void didReceive(NSObject*, NSString* message) { messages.emplace_back(message->UTF8String()); }
    void didEnd(NSObject*) { ++ended; }
    void didFail(NSObject*, int) { ++ended; }

    static void describe(objc::ClassBuilder<FuzzProviderEvents>& b)
    {
        b.method<&FuzzProviderEvents::didEstablish>("remoteAutomationProviderEstablishedConnection:");
        b.method<&FuzzProviderEvents::didReceive>("remoteAutomationProvider:receivedMessage:");
        b.method<&FuzzProviderEvents::didEnd>("remoteAutomationProviderConnectionEnded:");
        b.method<&FuzzProviderEvents::didFail>("remoteAutomationProviderConnectionFailed:withError:");
    }
};
OBJC_IMPLEMENT_CLASS(FuzzProviderEvents)

namespace {

// Small enough that an input can announce a frame beyond it.
constexpr uint32_t kMaximumFrameLength = 64 * 1024;

Ref<FuzzProviderEvents> events;
Ref<BVSocketsServerRemoteAutomationProvider> transport;

// The text frames the transport must deliver from these bytes: whole frames
// up to the first one announcing too much, those that are UTF-8.
std::vector<std::string> expectedMessages(const uint8_t* data, size_t size)
{
    std::vector<std::string> frames;
    size_t at = 0;
    while (size - at >= 4) {
        uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length > kMaximumFrameLength || size - at - 4 < length)
            break;
        Ref<NSString> text = NSData::dataWithBytes(data + at + 4, length)->stringUsingUTF8();
        if (text)
            frames.emplace_back(text->UTF8String());
        at += 4 + length;
    }
    return frames;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    events = make<FuzzProviderEvents>();
    transport = BVSocketsServerRemoteAutomationProvider::initWithPort(0);
    transport->setListenInterface("127.0.0.1");
    transport->setMaximumFrameLength(kMaximumFrameLength);
    transport->setDelegate(events.get());
    transport->start();
    if (transport->localPort() == 0)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte sets how the rest is cut into pieces.
    if (size < 1)
        return 0;
    const size_t pieceSize = 1 + data[0] % 32;
    ++data;
    --size;

    events->messages.clear();
    const size_t established = events->established;
    const size_t ended = events->ended;
    {
        LoopbackClient client;
        if (!client.connect(transport->localPort()))
            std::abort();
        bv_fuzz::spinMainLoopUntil([&] { return events->established > established; });
        for (size_t at = 0; at < size; at += pieceSize) {
            // A refused write means the server closed on a frame it would not take.
            if (!client.send(data + at, std::min(pieceSize, size - at)))
                break;
            NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0);
        }
    }
    bv_fuzz::spinMainLoopUntil([&] { return events->ended > ended; });

    if (events->messages != expectedMessages(data, size)) {
        std::fprintf(stderr, "fuzz: delivered %zu messages, expected %zu\n", events->messages.size(), expectedMessages(data, size).size());
        std::abort();
    }
    return 0;
}
