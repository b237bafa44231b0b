#pragma once

#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "NSRunLoop.h"
#include "UIApplication.h"
#include "NSData.h"
#include "UIEvent.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <initializer_list>

// Synthesized touches for the UIKit tests: built with the touch's own
// setters and sent through the application's shared touches event.
namespace uikit_test {

inline Ref<UITouch> makeTouch(UIWindow* window, CGPoint point)
{
    auto touch = make<UITouch>();
    touch->setWindow(window);
    touch->setTapCount(1);
    touch->setLocationInWindow(point, true);
    touch->setView(window->hitTest(point, nullptr));
    touch->setPhase(UITouchPhaseBegan);
    touch->setIsFirstTouchForView(true);
    touch->setIsTap(true);
    touch->setTimestamp(Clock::current().now());
    return touch;
}

inline void send(std::initializer_list<UITouch*> touches)
{
    UIApplication* application = UIApplication::sharedApplication();
    UIEvent* event = application->touchesEvent();
    event->clearTouches();
    for (UITouch* touch : touches)
        event->addTouch(touch, false);
    application->sendEvent(event);
}

inline void move(UITouch* touch, CGPoint point, UITouchPhase phase = UITouchPhaseMoved)
{
    touch->setLocationInWindow(point, false);
    touch->setPhase(phase);
    touch->setTimestamp(Clock::current().now());
}

inline void spin(double seconds)
{
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, seconds);
}

// Down and up at one window point, with a short spin after each, as the
// gesture engine taps.
inline void tap(UIWindow* window, CGPoint point)
{
    Ref<UITouch> touch = makeTouch(window, point);
    send({ touch.get() });
    spin(0.01);
    move(touch.get(), point, UITouchPhaseEnded);
    send({ touch.get() });
    spin(0.01);
}

// One finger along a straight line in `steps` events, 0.01 s apart. It
// lifts while moving (a flick) unless told to rest there first.
inline void drag(UIWindow* window, CGPoint from, CGPoint to, int steps, double restBeforeLift = 0)
{
    Ref<UITouch> touch = makeTouch(window, from);
    send({ touch.get() });
    for (int i = 1; i <= steps; ++i) {
        spin(0.01);
        CGFloat f = CGFloat(i) / steps;
        bool lift = i == steps && restBeforeLift <= 0;
        move(touch.get(), { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f }, lift ? UITouchPhaseEnded : UITouchPhaseMoved);
        send({ touch.get() });
    }
    if (restBeforeLift > 0) {
        spin(restBeforeLift);
        move(touch.get(), to, UITouchPhaseEnded);
        send({ touch.get() });
    }
    spin(0.01);
}

// The window drawn at scale 1; also written as "<name>.png" into the
// folder BV_SCREENSHOT_DIR names, when set, for a look by eye.
inline Ref<UIImage> screenshot(UIWindow* window, const char* name)
{
    window->layoutIfNeeded();
    UIGraphicsBeginImageContextWithOptions(window->bounds().size, true, 1);
    window->layer()->renderInContext(UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    if (const char* folder = std::getenv("BV_SCREENSHOT_DIR"))
        UIImagePNGRepresentation(image.get())->writeToFile(std::string(folder) + "/" + name + ".png", true);
    return image;
}

// A visible key window filling the screen, with a fresh virtual clock.
class UIKitTest : public RunLoopTestBase {
protected:
    void SetUp() override
    {
        RunLoopTestBase::SetUp();
        window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Lets waiting recognizers give up before the base checks for timers.
        spin(1);
        window->setHidden(true);
        window->resignKeyWindow();
        RunLoopTestBase::TearDown();
    }

    ManualClock clock;
    Clock::Scope clockScope { clock };
    Ref<UIWindow> window;
};

}
