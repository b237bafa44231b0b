#pragma once

#include "BVPriorityRegistry.h"
#include "BVRemoteAutomationMessage.h"
#include "BVReply.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

// The command registry and dispatcher: maps a command name to the handler
// class that executes it and runs each command message on the background
// queue. Filled once during set-up and only read afterwards, without a lock.
class BVAutomation : public NSObject {
    OBJC_CLASS(BVAutomation, NSObject)
public:
    // One group: command name to handler class; a name occurs once per group.
    using HandlerMappings = std::map<std::string, Class*, std::less<>>;
    // Adds one group by the priority-group rule; the registry keeps the given
    // map itself. A null map is ignored.
    void addAutomationHandlerMappings(std::shared_ptr<const HandlerMappings> mappings, long priority);
    void addAutomationHandlerMappings(HandlerMappings mappings, long priority);
    // The class of the lowest-numbered group that holds the name; null when none does.
    Class* automationHandlerClassForType(std::string_view name) const;
    std::vector<long> sortedHandlerMappingGroupPriorityKeys() const { return m_handlerMappingGroups.sortedPriorities(); }

    // Runs the reply's request on the background queue and returns at once.
    // The reply is called there exactly once with its payload, whatever
    // happens, exceptions escaping the handler included.
    void handleMessage(BVReply reply);
    // The payload of one command, computed on the calling thread: what
    // handleMessage hands to the callback. Never throws for a handler's sake.
    nlohmann::json payloadForMessage(BVRemoteAutomationMessage* message) const;

    void executeBlockInBackground(std::function<void()> block);

private:
    nlohmann::json runCommand(BVRemoteAutomationMessage* message) const;

    BVPriorityRegistry<std::shared_ptr<const HandlerMappings>> m_handlerMappingGroups;
};
