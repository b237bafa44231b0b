#pragma once

#include "NSObject.h"
#include "NSString.h"
#include "ProtocolTable.h"
#include "Runtime.h"

// The events a transport reports, on the main thread. Transports send them
// with objc::send, through the method table, so a delegate may be any object
// that implements the selectors; one without a selector hears nothing.
struct BVRemoteAutomationProviderDelegate {
    OBJC_PROTOCOL(BVRemoteAutomationProviderDelegate)
    virtual ~BVRemoteAutomationProviderDelegate() = default;

    // "remoteAutomationProviderEstablishedConnection:"
    virtual void remoteAutomationProviderEstablishedConnection(NSObject* provider) = 0;
    // "remoteAutomationProvider:receivedMessage:"
    virtual void remoteAutomationProvider(NSObject* provider, NSString* message) = 0;
    // "remoteAutomationProviderConnectionEnded:"
    virtual void remoteAutomationProviderConnectionEnded(NSObject* provider) = 0;
    // "remoteAutomationProviderConnectionFailed:withError:" with a BVConnectionFailureCode
    virtual void remoteAutomationProviderConnectionFailed(NSObject* provider, int code) = 0;
    // "remoteAutomationProviderWillStop:"
    virtual void remoteAutomationProviderWillStop(NSObject* provider) = 0;
    // "remoteAutomationProviderDidStop:"
    virtual void remoteAutomationProviderDidStop(NSObject* provider) = 0;

    using Methods = objc::ProtocolMethods<
        objc::Optional<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderEstablishedConnection, "remoteAutomationProviderEstablishedConnection:">,
        objc::Optional<static_cast<void (BVRemoteAutomationProviderDelegate::*)(NSObject*, NSString*)>(&BVRemoteAutomationProviderDelegate::remoteAutomationProvider), "remoteAutomationProvider:receivedMessage:">,
        objc::Optional<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderConnectionEnded, "remoteAutomationProviderConnectionEnded:">,
        objc::Optional<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderConnectionFailed, "remoteAutomationProviderConnectionFailed:withError:">,
        objc::Optional<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderWillStop, "remoteAutomationProviderWillStop:">,
        objc::Optional<&BVRemoteAutomationProviderDelegate::remoteAutomationProviderDidStop, "remoteAutomationProviderDidStop:">>;

    // Older senders, kept for callers not yet on objc::send.
    static void sendEstablishedConnection(NSObject* delegate, NSObject* provider);
    static void sendReceivedMessage(NSObject* delegate, NSObject* provider, NSString* message);
    static void sendConnectionEnded(NSObject* delegate, NSObject* provider);
    static void sendConnectionFailed(NSObject* delegate, NSObject* provider, int code);
    static void sendWillStop(NSObject* delegate, NSObject* provider);
    static void sendDidStop(NSObject* delegate, NSObject* provider);
};
