#pragma once

#include "BVRemoteAutomationHandshakeState2.h"
#include "BVRemoteAutomationManager.h"
#include "NSNotificationCenter.h"
#include "NSValue.h"

#include <string>
#include <vector>

namespace test_doubles {

// Records, while it lives, what the connection states post on the default
// centre: each notification's name, and a handshake failure's "error" code and
// "errorDescription" after it. What the manager makes of them is left out:
// once made, it lives as long as the process and adds its own status and
// error notifications.
class ConnectionNotificationLog {
public:
    ConnectionNotificationLog()
        : m_token(NSNotificationCenter::defaultCenter()->addObserverForName("", nullptr, nullptr, [this](NSNotification* note) { record(note); }))
    {
    }
    ~ConnectionNotificationLog() { NSNotificationCenter::defaultCenter()->removeObserver(m_token.get()); }
    ConnectionNotificationLog(const ConnectionNotificationLog&) = delete;
    ConnectionNotificationLog& operator=(const ConnectionNotificationLog&) = delete;

    std::vector<std::string> posted;

private:
    void record(NSNotification* note)
    {
        if (objc_cast<BVRemoteAutomationManager>(note->object()))
            return;
        std::string line = note->name();
        if (note->name() == kBVRemoteAutomationHandshakeFailedNotification) {
            auto* code = objc_cast<NSNumber>(note->userInfo()->objectForKey("error"));
            auto* description = objc_cast<NSString>(note->userInfo()->objectForKey("errorDescription"));
            line += " " + (code ? std::to_string(code->integerValue()) : std::string("?")) + " " + (description ? description->UTF8String() : std::string());
        }
        posted.push_back(std::move(line));
    }

    Ref<NSObject> m_token;
};

}
