// The agent linked whole into a program that never calls it: its class-load
// hook must still install itself and start the agent on launch.
#include "BVTestRunnerClient.h"
#include "TemporaryFolder.h"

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
    uint16_t port = BVTestRunnerClient::freePort();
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
