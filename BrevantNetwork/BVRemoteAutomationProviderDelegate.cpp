/*
 * Defines the transport event protocol and forwards its six events to a delegate, one function per
 * event. They keep no state and go through objc::send, so the delegate is reached by selector and
 * need not derive from the C++ struct.
 */
#include "BVRemoteAutomationProviderDelegate.h"

#include "ProtocolSend.h"

OBJC_IMPLEMENT_PROTOCOL("BVRemoteAutomationProviderDelegate")

using Delegate = BVRemoteAutomationProviderDelegate;

void Delegate::sendEstablishedConnection(NSObject* delegate, NSObject* provider)
{
    objc::send<&Delegate::remoteAutomationProviderEstablishedConnection>(delegate, provider);
}

void Delegate::sendReceivedMessage(NSObject* delegate, NSObject* provider, NSString* message)
{
    // The cast spells out the signature with a provider and a text; a second overload of this name
    // would make the bare address ambiguous.
    objc::send<static_cast<void (Delegate::*)(NSObject*, NSString*)>(&Delegate::remoteAutomationProvider)>(delegate, provider, message);
}

void Delegate::sendConnectionEnded(NSObject* delegate, NSObject* provider)
{
    objc::send<&Delegate::remoteAutomationProviderConnectionEnded>(delegate, provider);
}

void Delegate::sendConnectionFailed(NSObject* delegate, NSObject* provider, int code)
{
    objc::send<&Delegate::remoteAutomationProviderConnectionFailed>(delegate, provider, code);
}

void Delegate::sendWillStop(NSObject* delegate, NSObject* provider)
{
    objc::send<&Delegate::remoteAutomationProviderWillStop>(delegate, provider);
}

void Delegate::sendDidStop(NSObject* delegate, NSObject* provider)
{
    objc::send<&Delegate::remoteAutomationProviderDidStop>(delegate, provider);
}
