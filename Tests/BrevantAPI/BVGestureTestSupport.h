#pragma once

#include "BVHierarchyTestSupport.h"

#include "UIEvent.h"
#include "UIGestureRecognizer.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <vector>

// What gesture tests watch: the touches events a window dispatches and the
// actions a target receives.
namespace bv_test {

struct SentTouch {
    UITouch* touch;
    UITouchPhase phase;
    CGPoint location;
};

struct SentEvent {
    double time;
    std::vector<SentTouch> touches;
    bool hasGSRecord;
    bool hasHIDRecord;
};

// Remembers every touches event it dispatches, with the clock time.
class BVTestRecordingWindow : public UIWindow {
    OBJC_CLASS(BVTestRecordingWindow, UIWindow)
public:
    using UIWindow::UIWindow;
    void sendEventImpl(UIEvent* event) override;
    std::vector<SentEvent> events;
};

// Every event the application's sendEvent: is given while it lives, with the
// clock time and its number of touches. Undoes its exchange when it ends.
class ApplicationEventWatch {
public:
    struct Sent {
        double time;
        size_t touchCount;
    };
    ApplicationEventWatch();
    ~ApplicationEventWatch();
    ApplicationEventWatch(const ApplicationEventWatch&) = delete;
    ApplicationEventWatch& operator=(const ApplicationEventWatch&) = delete;
    std::vector<Sent> sent;
};

// Counts the actions sent to it and keeps the recognizers' last readings.
class BVTestActionTarget : public NSObject {
    OBJC_CLASS(BVTestActionTarget, NSObject)
public:
    void fired(NSObject* sender);
    int count { 0 };
    double lastValue { 0 };
    CGPoint lastTranslation {};
    std::vector<UIGestureRecognizerState> states;
    static void describe(objc::ClassBuilder<BVTestActionTarget>& b);
};

// A control action that raises, as a host app's handler may.
class BVTestRaisingTarget : public NSObject {
    OBJC_CLASS(BVTestRaisingTarget, NSObject)
public:
    void raise(NSObject* sender);
    static void describe(objc::ClassBuilder<BVTestRaisingTarget>& b);
};

}
