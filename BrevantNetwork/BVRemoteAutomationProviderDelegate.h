#pragma once

#include "NSObject.h"
#include "NSString.h"
#include "Runtime.h"

// The events a transport reports, on the main thread. Transports send them
// with the static helpers, through msgSend, so a delegate may be any object
// that implements the selectors.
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

    // Senders for transports; a null delegate or one without the method hears nothing.
    static void sendEstablishedConnection(NSObject* delegate, NSObject* provider);
    static void sendReceivedMessage(NSObject* delegate, NSObject* provider, NSString* message);
    static void sendConnectionEnded(NSObject* delegate, NSObject* provider);
    static void sendConnectionFailed(NSObject* delegate, NSObject* provider, int code);
    static void sendWillStop(NSObject* delegate, NSObject* provider);
    static void sendDidStop(NSObject* delegate, NSObject* provider);
};
