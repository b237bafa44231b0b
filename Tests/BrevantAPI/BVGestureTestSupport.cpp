#include "BVGestureTestSupport.h"

#include "Clock.h"
#include "ClassBuilder.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"

namespace bv_test {

void BVTestRecordingWindow::sendEventImpl(UIEvent* event)
{
    SentEvent sent { Clock::current().now(), {}, event->gsEvent() != nullptr, event->hidEvent() != nullptr };
    for (const Ref<UITouch>& touch : event->touchList())
        sent.touches.push_back({ touch.get(), touch->phase(), touch->locationInWindow() });
    events.push_back(sent);
    UIWindow::sendEventImpl(event);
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

OBJC_IMPLEMENT_CLASS(BVTestRecordingWindow)
OBJC_IMPLEMENT_CLASS(BVTestActionTarget)

}
