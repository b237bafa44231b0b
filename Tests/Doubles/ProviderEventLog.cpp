/*
 * Turns each delegate call from a transport into a line of text, kept in order of arrival, so that
 * a test can compare, count or search what happened. Message texts go to a second list beside the
 * events.
 */
#include "ProviderEventLog.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(test_doubles::ProviderEventLog)

namespace test_doubles {

size_t ProviderEventLog::count(const std::string& event) const
{
    // Matches the whole line, so a failure has to be named with its code; has() takes just the
    // start.
    return static_cast<size_t>(std::count(events.begin(), events.end(), event));
}

bool ProviderEventLog::has(const std::string& prefix) const
{
    return std::any_of(events.begin(), events.end(), [&](const std::string& event) { return event.starts_with(prefix); });
}

void ProviderEventLog::remoteAutomationProviderEstablishedConnection(NSObject*)
{
    events.push_back("established");
}

void ProviderEventLog::remoteAutomationProvider(NSObject*, NSString* message)
{
    // Both lists grow together, so the text at index n belongs to the "message" event number n,
    // counted from 0.
    events.push_back("message");
    messages.push_back(message->UTF8String());
}

void ProviderEventLog::remoteAutomationProviderConnectionEnded(NSObject*)
{
    events.push_back("ended");
}

void ProviderEventLog::remoteAutomationProviderConnectionFailed(NSObject*, int code)
{
    // Code 4 is kept as "failed 4".
    events.push_back("failed " + std::to_string(code));
}

void ProviderEventLog::remoteAutomationProviderWillStop(NSObject*)
{
    events.push_back("willStop");
}

void ProviderEventLog::remoteAutomationProviderDidStop(NSObject*)
{
    events.push_back("didStop");
}

void ProviderEventLog::describe(objc::ClassBuilder<ProviderEventLog>& b)
{
    using Delegate = BVRemoteAutomationProviderDelegate;
    // Makes the overrides reachable by message send. The cast picks the overload that takes the
    // message text.
    objc::adoptProtocol<Delegate, &Delegate::remoteAutomationProviderEstablishedConnection,
        static_cast<void (Delegate::*)(NSObject*, NSString*)>(&Delegate::remoteAutomationProvider), &Delegate::remoteAutomationProviderConnectionEnded,
        &Delegate::remoteAutomationProviderConnectionFailed, &Delegate::remoteAutomationProviderWillStop, &Delegate::remoteAutomationProviderDidStop>(b);
}

}
