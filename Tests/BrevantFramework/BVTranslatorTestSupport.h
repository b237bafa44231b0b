#pragma once

#include "TextInputTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVElement.h"
#include "BVQuery.h"
#include "BVJSONCoder.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "NSNotificationCenter.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The shipped recording road: the hub set up with its built-in extensions,
// one runner subscribed, real touches through the application's dispatch,
// and every command object the recording service posts kept in order.
namespace bv_translator_test {

struct Recorded {
    std::string cmd;
    nlohmann::json params;
    Ref<NSObject> descriptor;
    Ref<BVElement> element;
};

class TranslatorTest : public uikit_test::TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        hub()->setup();
        observer = NSNotificationCenter::defaultCenter()->addObserverForName(BVDescriptorGeneratedNotificationName,
            hub()->translationService(), nullptr, [this](NSNotification* note) { keep(note); });
        ASSERT_TRUE(hub()->subscribe("runner"));
    }
    void TearDown() override
    {
        hub()->clearSubscribers();
        NSNotificationCenter::defaultCenter()->removeObserver(observer.get());
        // Delayed unsubscriptions of the translators run out first.
        uikit_test::spin(kLongestTranslatorDelay);
        TextInputTest::TearDown();
    }

    static Brevant* hub() { return Brevant::sharedBrevant(); }

    std::vector<std::string> commands() const
    {
        std::vector<std::string> names;
        for (const Recorded& entry : recorded)
            names.push_back(entry.cmd);
        return names;
    }

    // Sends a recorded command back through the hub's dispatcher, with
    // recording off, and answers the reply once the main loop has run on as
    // long as a runner takes to send its next message: a scroll the command
    // started may still have frames to draw when the reply leaves.
    nlohmann::json replay(const Recorded& entry)
    {
        hub()->clearSubscribers();
        nlohmann::json reply = bv_command_test::replyFromCommandThread(hub()->automationService(), bv_command_test::commandMessage(entry.cmd.c_str(), entry.params));
        uikit_test::spin(0.5);
        return reply;
    }
    static bool succeeded(const nlohmann::json& reply) { return reply.value("/result/code"_json_pointer, 0) == 100; }

    static CGPoint centerOf(UIView* view, CGPoint offset = CGPointMake(0, 0))
    {
        CGRect bounds = view->bounds();
        return view->convertPointToView(CGPointMake(CGRectGetMidX(bounds) + offset.x, CGRectGetMidY(bounds) + offset.y), view->window());
    }
    static void tapView(UIView* view, CGPoint offset = CGPointMake(0, 0)) { uikit_test::tap(view->window(), centerOf(view, offset)); }

    template<typename V, typename... Args>
    Ref<V> add(Args&&... args)
    {
        auto view = make<V>(std::forward<Args>(args)...);
        window->addSubview(view.get());
        return view;
    }

    static constexpr double kLongestTranslatorDelay = 7;

    std::vector<Recorded> recorded;
    Ref<NSObject> observer;

private:
    void keep(NSNotification* note)
    {
        NSDictionary* info = note->userInfo();
        NSObject* descriptor = info ? info->objectForKey(BVDescriptorGeneratedDescriptorKey) : nullptr;
        ASSERT_NE(descriptor, nullptr);
        Ref<NSString> name = BVAutomationHandler::commandNameOfClass(descriptor->isa());
        auto* element = objc_cast<BVElement>(info->objectForKey(BVDescriptorGeneratedElementKey));
        // What a runner receives can always be replayed.
        EXPECT_NE(element, nullptr) << (name ? name->UTF8String() : "");
        recorded.push_back({ name ? name->UTF8String() : "", BVJSONCoder::jsonForObject(descriptor).value_or(nlohmann::json::object()),
            Ref<NSObject>(descriptor), Ref<BVElement>(element) });
        EXPECT_TRUE(recorded.back().params.contains("query")) << recorded.back().cmd;
    }
};

}
