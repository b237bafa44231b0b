// A received message text through the envelope and the dispatcher, with every
// command class of the agent registered and a small screen to act on.
#include "FuzzSupport.h"

#include "BVAutomation.h"
#include "BVRemoteAutomationMessage.h"
#include "Brevant.h"
#include "MessageSend.h"
#include "UIKit.h"

#include <atomic>

namespace {

Ref<UIWindow>& window()
{
    static Ref<UIWindow> window;
    return window;
}

void buildScreen()
{
    window() = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto label = make<UILabel>(CGRectMake(10, 20, 300, 30));
    label->setText(std::string("Title"));
    label->setTag(7);
    window()->addSubview(label.get());
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(10, 60, 120, 44));
    button->setTitle(std::string("Go"), UIControlStateNormal);
    window()->addSubview(button.get());
    window()->addSubview(make<UITextField>(CGRectMake(10, 110, 300, 30)).get());
    window()->addSubview(make<UISwitch>(CGRectMake(10, 150, 51, 31)).get());
    window()->addSubview(make<UISlider>(CGRectMake(10, 190, 300, 30)).get());
    window()->makeKeyAndVisible();
}

BVAutomation* automation()
{
    return Brevant::sharedBrevant()->automationService();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bv_fuzz::loadRuntime();
    Brevant::sharedBrevant()->setup();
    buildScreen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Ref<BVRemoteAutomationMessage> message = BVRemoteAutomationMessage::messageWithJSONString(bv_fuzz::text(data, size));
    if (!message)
        return 0;
    std::atomic<bool> answered { false };
    std::string reply;
    automation()->handleMessage(BVReply(message, [&](BVRemoteAutomationMessage* request, const nlohmann::json& payload) {
        reply = request->generateResponseWithPayload(payload)->stringValue();
        answered = true;
    }));
    bv_fuzz::spinMainLoopUntil([&] { return answered.load(); });
    // Every answer is JSON text with the payload the runner reads.
    nlohmann::json sent = bv_fuzz::parseJSON(reply);
    if (sent.is_discarded() || !sent.contains("data") || !sent["data"].contains("result")) {
        std::fprintf(stderr, "fuzz: the reply is no message: %s\n", reply.c_str());
        std::abort();
    }
    // An input's subscriptions would otherwise pile up across inputs.
    Brevant::sharedBrevant()->clearSubscribers();
    return 0;
}
