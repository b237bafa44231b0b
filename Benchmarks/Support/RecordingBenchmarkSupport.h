#pragma once

#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationMessage.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UITouch.h"

#include <functional>
#include <string>

namespace recording_benchmark {

// The hub set up with its built-in translators and one runner subscribed;
// for every command object recording posts, the "notify.descriptorRecorded"
// text that runner gets, built as the idle state builds it, is handed to
// `recorded`.
class Subscriber {
public:
    explicit Subscriber(std::function<void(const std::string& text)> recorded)
        : m_hub(Brevant::sharedBrevant())
    {
        m_hub->setup();
        m_observer = NSNotificationCenter::defaultCenter()->addObserverForName(BVDescriptorGeneratedNotificationName,
            m_hub->translationService(), nullptr, [recorded = std::move(recorded)](NSNotification* note) {
                NSDictionary* info = note->userInfo();
                nlohmann::json payload = BVRemoteAutomationIdleInAppState::descriptorRecordedPayload(
                    info->objectForKey(BVDescriptorGeneratedDescriptorKey), info->objectForKey(BVDescriptorGeneratedElementKey));
                recorded(BVRemoteAutomationMessage::messageToId("bench", std::move(payload))->stringValue());
            });
        m_hub->subscribe("bench");
    }
    ~Subscriber()
    {
        NSNotificationCenter::defaultCenter()->removeObserver(m_observer.get());
        m_hub->clearSubscribers();
    }
    Subscriber(const Subscriber&) = delete;
    Subscriber& operator=(const Subscriber&) = delete;

private:
    Brevant* m_hub;
    Ref<NSObject> m_observer;
};

// The touch alone in the application's touches event, sent in `phase`.
inline void send(UITouch* touch, UITouchPhase phase, double timestamp)
{
    UIApplication* application = UIApplication::sharedApplication();
    UIEvent* event = application->touchesEvent();
    touch->setPhase(phase);
    touch->setTimestamp(timestamp);
    event->clearTouches();
    event->addTouch(touch, false);
    application->sendEvent(event);
}

}
