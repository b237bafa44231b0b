/*
 * Records what passes through event dispatch and what action targets receive, so that gesture
 * tests can check it afterwards. The window notes an event and then dispatches it as usual. The
 * application watch swaps sendEvent: for a recording method while it lives and swaps it back at
 * its end. The targets either keep the readings of the recognizer that fired or raise an
 * exception.
 */
#include "BVGestureTestSupport.h"

#include "Clock.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSException.h"
#include "Runtime.h"
#include "UIApplication.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"

namespace bv_test {

void BVTestRecordingWindow::sendEventImpl(UIEvent* event)
{
    // The record is taken before the event goes on, so phases and locations are those on arrival,
    // whatever the handlers change later.
    SentEvent sent { Clock::current().now(), {}, event->gsEvent() != nullptr, event->hidEvent() != nullptr };
    for (const Ref<UITouch>& touch : event->touchList())
        sent.touches.push_back({ touch.get(), touch->phase(), touch->locationInWindow() });
    events.push_back(sent);
    UIWindow::sendEventImpl(event);
}

namespace {

ApplicationEventWatch* s_watch = nullptr;

void exchangeSendEvent()
{
    Class* cls = UIApplication::staticClass();
    SEL watching = "bvtest_watchedSendEvent:"_sel;
    // The method is added once and stays on the class; later calls only swap.
    if (!cls->instancesRespondToSelector(watching)) {
        auto watched = +[](NSObject* self, SEL, NSObject* object) {
            auto* event = objc_cast<UIEvent>(object);
            if (s_watch)
                s_watch->sent.push_back({ Clock::current().now(), event ? event->touchList().size() : 0 });
            // While the swap is in force this selector leads to the former sendEvent:, so the call
            // goes on to the application and does not recurse.
            msgSend(self, "bvtest_watchedSendEvent:"_sel, object);
        };
        class_addMethod(cls, watching, objc::imp(watched), "v@:@");
    }
    objc::exchangeInstanceMethods(cls, "sendEvent:"_sel, watching, nullptr);
}

}

ApplicationEventWatch::ApplicationEventWatch()
{
    // One watch may live at a time, since a second swap would undo the first.
    s_watch = this;
    exchangeSendEvent();
}

ApplicationEventWatch::~ApplicationEventWatch()
{
    exchangeSendEvent();
    s_watch = nullptr;
}

void BVTestActionTarget::fired(NSObject* sender)
{
    ++count;
    if (auto* recognizer = objc_cast<UIGestureRecognizer>(sender))
        states.push_back(recognizer->state());
    if (auto* pinch = objc_cast<UIPinchGestureRecognizer>(sender))
        lastValue = pinch->scale();
    if (auto* rotation = objc_cast<UIRotationGestureRecognizer>(sender))
        lastValue = rotation->rotation();
    if (auto* pan = objc_cast<UIPanGestureRecognizer>(sender))
        lastTranslation = pan->translationInView(pan->view());
}

void BVTestActionTarget::describe(objc::ClassBuilder<BVTestActionTarget>& b)
{
    b.method<&BVTestActionTarget::fired>("fired:");
}

void BVTestRaisingTarget::raise(NSObject*)
{
    NSException::raise(NSGenericException, "the app's handler failed");
}

void BVTestRaisingTarget::describe(objc::ClassBuilder<BVTestRaisingTarget>& b)
{
    b.method<&BVTestRaisingTarget::raise>("raise:");
}

OBJC_IMPLEMENT_CLASS(BVTestRaisingTarget)
OBJC_IMPLEMENT_CLASS(BVTestRecordingWindow)
OBJC_IMPLEMENT_CLASS(BVTestActionTarget)

}
