// The agent linked whole into a program that never calls it: its class-load
// hook must still install itself and start the agent on launch.
#include "../Platform/Network/LoopbackClient.h"
#include "../Support/TemporaryFolder.h"

#include "BVRemoteAutomationManager.h"
#include "CrashReporter.h"
#include "NSBundle.h"
#include "NSValue.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "Runtime.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <future>
#include <thread>

TEST(AgentLink, TheLoadHookStartsTheAgentWithoutACallFromTheHost)
{
    ASSERT_NE(NSClassFromString("BrevantPlugin"), nullptr);
    EXPECT_TRUE(UIApplication::staticClass()->instancesRespondToSelector(sel_registerName("bvSendEvent:")));

    TemporaryFolder folder;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    uint16_t port = ntohs(address.sin_port);
    NSBundle::setMainBundle(make<NSBundle>(folder.path(), NSDictionary::dictionaryWithObjectsAndKeys({
                                                               { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.vitrello.linktest") },
                                                               { NSString::create("CVSocketsPort"), NSNumber::numberWithInt(port) },
                                                           })));
    UIPasteboard::setGeneralPasteboard(make<UIPasteboard>(folder.file("pasteboard.plist")));
    CrashReporter::sharedReporter().setStorageDirectory(folder.file("crashes"));
    // Only so that the test listens on loopback alone.
    BVRemoteAutomationManager::manager()->setSocketsServerInterface("127.0.0.1");

    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidFinishLaunchingNotification, UIApplication::sharedApplication());

    auto reply = std::async(std::launch::async, [port]() -> std::optional<std::string> {
        LoopbackClient runner;
        if (!runner.connect(port))
            return std::nullopt;
        runner.sendFrame(R"({"id":"1","fromId":"runner","toId":"agent","data":{"handshake":"hs_get_client_info"}})");
        return runner.readFrame();
    });
    while (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.002);
    }
    auto text = reply.get();
    ASSERT_TRUE(text);
    auto json = nlohmann::json::parse(*text);
    EXPECT_EQ(json["responseToMessageId"], "1");
    EXPECT_EQ(json["data"]["version"], "2");
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidEnterBackgroundNotification, UIApplication::sharedApplication());
}
