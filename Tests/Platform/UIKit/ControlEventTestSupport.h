/*
 * Helpers for driving controls in tests: one object records when value-changed actions arrive, and
 * another plays a single touch through its phases. The recorder reads the current clock, so a test
 * can compare action times with the moment a touch ended.
 */
#pragma once

#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "UIControl.h"

#include <vector>

namespace uikit_test {

// Notes the clock time of every value-changed action it receives.
class ValueChangedRecorder : public NSObject {
    OBJC_CLASS(ValueChangedRecorder, NSObject)
public:
    void changed(NSObject*) { times.push_back(Clock::current().now()); }
    std::vector<double> times;

    // The selector must match the name registered in describe, colon included, or the action finds
    // no method.
    void watch(UIControl* control) { control->addTarget(this, "changed:"_sel, UIControlEventValueChanged); }

    static void describe(objc::ClassBuilder<ValueChangedRecorder>& b) { b.method<&ValueChangedRecorder::changed>("changed:"); }
};

// One finger, step by step, through the application.
class Finger {
public:
    Finger(UIWindow* window, CGPoint point)
        : m_touch(makeTouch(window, point))
    {
        // Constructing a Finger already delivers the touch at the starting point.
        send({ m_touch.get() });
    }
    void moveTo(CGPoint point)
    {
        spin(0.01);
        move(m_touch.get(), point);
        send({ m_touch.get() });
    }
    void lift(CGPoint point)
    {
        spin(0.01);
        move(m_touch.get(), point, UITouchPhaseEnded);
        send({ m_touch.get() });
    }

private:
    Ref<UITouch> m_touch;
};

}
