#include "BVRemoteAutomationProviderDelegate.h"

#include "MessageSend.h"

OBJC_IMPLEMENT_PROTOCOL("BVRemoteAutomationProviderDelegate")

namespace {

template<typename... A>
void send(NSObject* delegate, SEL selector, A... args)
{
    if (delegate && delegate->respondsToSelector(selector))
        msgSend<void>(delegate, selector, args...);
}

}

void BVRemoteAutomationProviderDelegate::sendEstablishedConnection(NSObject* delegate, NSObject* provider)
{
    send(delegate, "remoteAutomationProviderEstablishedConnection:"_sel, provider);
}

void BVRemoteAutomationProviderDelegate::sendReceivedMessage(NSObject* delegate, NSObject* provider, NSString* message)
{
    send(delegate, "remoteAutomationProvider:receivedMessage:"_sel, provider, message);
}

void BVRemoteAutomationProviderDelegate::sendConnectionEnded(NSObject* delegate, NSObject* provider)
{
    send(delegate, "remoteAutomationProviderConnectionEnded:"_sel, provider);
}

void BVRemoteAutomationProviderDelegate::sendConnectionFailed(NSObject* delegate, NSObject* provider, int code)
{
    send(delegate, "remoteAutomationProviderConnectionFailed:withError:"_sel, provider, code);
}

void BVRemoteAutomationProviderDelegate::sendWillStop(NSObject* delegate, NSObject* provider)
{
    send(delegate, "remoteAutomationProviderWillStop:"_sel, provider);
}

void BVRemoteAutomationProviderDelegate::sendDidStop(NSObject* delegate, NSObject* provider)
{
    send(delegate, "remoteAutomationProviderDidStop:"_sel, provider);
}
