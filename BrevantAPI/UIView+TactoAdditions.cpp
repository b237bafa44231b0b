/*
 * Turns gestures into synthesized touches sent through the application. Points and limits are
 * checked first, and a refused gesture sends nothing. Drags, pans, pinches and rotations are built
 * as one path of points per finger and end in dragPointsAlongPaths, while taps, long presses and
 * replays drive their touches themselves. Each send refills the application's touches event, and
 * the run loop is run between steps so the application can respond. GestureTouches holds the
 * touches of a running gesture and cancels those still down when an exception cuts it short.
 */
#include "UIView+TactoAdditions.h"

#include "BVTouchesEventInfo.h"
#include "MessageSend.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "Runtime.h"
#include "UIApplication+TactoAdditions.h"
#include "UIApplication.h"
#include "UIEvent+TactoAdditions.h"
#include "UITouch+TactoAdditions.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <utility>

namespace TactoAdditions {

namespace {

constexpr CGFloat kTwoFingerOffset = 40;
constexpr CGFloat kPinchNear = 40;
constexpr CGFloat kRotationRadius = 80;
constexpr NSUInteger kDefaultDragSteps = 3;

bool refuse(std::string* failure, const char* reason)
{
    if (failure)
        *failure = reason;
    return false;
}

bool isFinite(CGPoint point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Accepts any number of points and refuses them all when one coordinate is NaN or infinite; pinch
// distances are checked too, wrapped as the x of a point.
template<typename... Points>
bool checkPoints(std::string* failure, Points... points)
{
    if ((isFinite(points) && ...))
        return true;
    return refuse(failure, "Gesture points must be finite numbers.");
}

bool checkSteps(NSUInteger steps, std::string* failure)
{
    // The limit itself is allowed. Zero passes too and later yields an empty path, for which
    // nothing is sent.
    if (steps <= kTactoMaxSteps)
        return true;
    return refuse(failure, "Gesture steps exceed the limit of 1000.");
}

bool isKindOfClassNamed(const NSObject* object, const char* name)
{
    Class* cls = NSClassFromString(name);
    return object && cls && object->isKindOfClass(cls);
}

bool isScrollView(const UIView* view)
{
    return isKindOfClassNamed(view, "UIScrollView");
}

// Scroll views take their gesture points in window coordinates.
CGPoint gesturePoint(UIView* self, CGPoint point)
{
    // Converts once only: beginTouch and windowPoint take a scroll view's points as window points
    // already, so callers of dragPointsAlongPaths must pass them in that form. Taps and long
    // presses skip this and keep view coordinates.
    return isScrollView(self) ? self->convertPointToView(point, nullptr) : point;
}

void runStep(std::string_view mode, double seconds)
{
    CFRunLoopRunInMode(mode, seconds, false);
}

void runDefaultStep(double seconds)
{
    runStep(kCFRunLoopDefaultMode, seconds);
}

std::string currentMode()
{
    return currentRunLoopMode(UIApplication::sharedApplication());
}

void send(UIView* self, const std::vector<Ref<UITouch>>& touches)
{
    UIEvent* event = eventWithTouches(self, touches);
    UIApplication::sharedApplication()->sendEvent(event);
}

void becomeFirstResponderAfterTouch(UIView* self, UITouch* touch)
{
    UIView* view = touch ? touch->view() : nullptr;
    // A view counts as its own descendant, so this covers a hit on the view itself or on anything
    // inside it.
    if (view && view->isDescendantOfView(self) && self->canBecomeFirstResponder())
        self->becomeFirstResponder();
}

void becomeFirstResponderStrict(UIView* self, UITouch* touch)
{
    // Narrower than the rule for taps: a drag that began on a subview leaves the focus alone.
    if (touch && touch->view() == self && self->canBecomeFirstResponder())
        self->becomeFirstResponder();
}

// A web view's content takes taps through its browser view.
UIView* browserViewForTap(UIView* self)
{
    if (NSStringFromClass(self->isa()) == "UIWebBrowserView")
        return self;
    if (!isKindOfClassNamed(self, "UIWebView"))
        return nullptr;
    // The key path is private, and a system without it raises; null then makes tapAtPoint fall
    // back to ordinary touches.
    try {
        return objc_cast<UIView>(self->valueForKeyPath("_internal.browserView").get());
    } catch (const NSException&) {
        return nullptr;
    }
}

void tapOnce(UIView* self, CGPoint point, double downSeconds, double upSeconds)
{
    // Stands before the first send, so an exception from the application's handling cancels the
    // touch instead of leaving it down. After a normal end the phase is ended and the destructor
    // has nothing to send.
    GestureTouches down(self);
    Ref<UITouch> touch = initAtPoint(point, self);
    down.add(touch);
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseBegan);
    send(self, { touch });
    runDefaultStep(downSeconds);
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseEnded);
    send(self, { touch });
    // Time after the lift keeps repeated taps apart and lets the application handle the end before
    // the first responder is set.
    runDefaultStep(upSeconds);
    becomeFirstResponderAfterTouch(self, touch.get());
}

// Picks the overload by the coordinates the point is in: window points for scroll views and
// windows, the view's own otherwise. It must agree with windowPoint, or the finger would jump
// between its first and second point.
Ref<UITouch> beginTouch(UIView* self, CGPoint point)
{
    Ref<UITouch> touch;
    if (isScrollView(self))
        touch = initAtPoint(point, self->window(), self);
    else if (auto* window = objc_cast<UIWindow>(self))
        touch = initAtPoint(point, window, self);
    else
        touch = initAtPoint(point, self);
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseBegan);
    return touch;
}

CGPoint windowPoint(UIView* self, CGPoint point)
{
    if (isScrollView(self) || self->isKindOf<UIWindow>())
        return point;
    return self->convertPointToView(point, nullptr);
}

}

// Cancelling sends an event and so can raise; nothing may leave a destructor, so both kinds of
// exception are logged and dropped.
GestureTouches::~GestureTouches()
{
    try {
        cancelUnfinished();
    } catch (const std::exception& exception) {
        NSLog("TactoAdditions - cancelling a gesture's touches raised: %@", exception.what());
    } catch (...) {
        NSLog("TactoAdditions - cancelling a gesture's touches raised an unknown exception");
    }
}

void GestureTouches::add(const Ref<UITouch>& touch)
{
    if (touch && std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        m_touches.push_back(touch);
}

void GestureTouches::cancelUnfinished()
{
    std::vector<Ref<UITouch>> unfinished;
    // The list is emptied before anything is sent, so a second call, such as the destructor's
    // after an explicit one, finds nothing even when the first raised.
    for (Ref<UITouch>& touch : std::exchange(m_touches, {})) {
        if (touch->phase() != UITouchPhaseEnded && touch->phase() != UITouchPhaseCancelled)
            unfinished.push_back(std::move(touch));
    }
    if (unfinished.empty())
        return;
    for (const Ref<UITouch>& touch : unfinished)
        setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseCancelled);
    send(m_view.get(), unfinished);
}

bool tap(UIView* self, std::string* failure)
{
    CGRect frame = self->frame();
    return tapAtPoint(self, CGPointMake(frame.size.width * 0.5, frame.size.height * 0.5), failure);
}

bool tapAtPoint(UIView* self, CGPoint point, std::string* failure)
{
    if (!checkPoints(failure, point))
        return false;
    if (UIView* browserView = browserViewForTap(self)) {
        // A browser view that answers the selector gets the tap as a message: no touch is made and
        // the run loop is not run.
        if (browserView->respondsToSelector("tapInteractionWithLocation:"_sel)) {
            msgSend<void>(browserView, "tapInteractionWithLocation:"_sel, point);
            return true;
        }
    }
    tapOnce(self, point, kTactoStepSeconds, kTactoStepSeconds);
    return true;
}

bool tapAtPoint(UIView* self, CGPoint point, NSInteger tapCount, NSInteger tapDownDelay, NSInteger tapUpDelay, std::string* failure)
{
    if (!checkPoints(failure, point))
        return false;
    if (tapCount > kTactoMaxTapCount)
        return refuse(failure, "Tap count exceeds the limit of 100.");
    auto delayInRange = [](NSInteger delay) { return delay >= 0 && delay <= kTactoMaxTapDelayMilliseconds; };
    if (!delayInRange(tapDownDelay) || !delayInRange(tapUpDelay))
        return refuse(failure, "Tap delays must be between 0 and 10000 milliseconds.");
    // Each tap is a new touch with tap count 1. Delays are milliseconds: 250 holds the finger for
    // 0.25 s. A count of zero or less sends nothing and still answers true.
    for (NSInteger i = 0; i < tapCount; ++i)
        tapOnce(self, point, tapDownDelay * 0.001, tapUpDelay * 0.001);
    return true;
}

bool twoFingerTapAtPoint(UIView* self, CGPoint point, std::string* failure)
{
    if (!checkPoints(failure, point))
        return false;
    GestureTouches down(self);
    // For a point at (100, 100) the fingers land at (60, 60) and (140, 140).
    std::vector<Ref<UITouch>> touches {
        initAtPoint(CGPointMake(point.x - kTwoFingerOffset, point.y - kTwoFingerOffset), self),
        initAtPoint(CGPointMake(point.x + kTwoFingerOffset, point.y + kTwoFingerOffset), self),
    };
    for (auto& touch : touches) {
        setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseBegan);
        down.add(touch);
    }
    send(self, touches);
    for (auto& touch : touches)
        setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseEnded);
    send(self, touches);
    return true;
}

bool longPressAtPoint(UIView* self, CGPoint point, double duration, std::string* failure)
{
    if (!checkPoints(failure, point))
        return false;
    if (!std::isfinite(duration) || duration > kTactoMaxPressSeconds)
        return refuse(failure, "Long press duration must be a finite number of at most 60 seconds.");
    GestureTouches down(self);
    Ref<UITouch> touch = initAtPoint(point, self);
    down.add(touch);
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseBegan);
    send(self, { touch });
    runDefaultStep(kTactoStepSeconds);
    // A duration of one step or less, negative included, lifts right after the step above. For
    // 0.025 s the loop sends two stationary events, with elapsed going 0.01, 0.02, 0.03.
    if (duration > kTactoStepSeconds) {
        // Accumulated in steps of 0.01 exactly so: 1.5 s gives 149 stationary events.
        double elapsed = kTactoStepSeconds;
        do {
            setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseStationary);
            send(self, { touch });
            runDefaultStep(kTactoStepSeconds);
            elapsed += kTactoStepSeconds;
        } while (elapsed < duration);
    }
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseEnded);
    send(self, { touch });
    becomeFirstResponderAfterTouch(self, touch.get());
    return true;
}

bool dragFromPoint(UIView* self, CGPoint from, CGPoint to, std::string* failure)
{
    return dragFromPointToPoint(self, from, to, kDefaultDragSteps, failure);
}

bool dragFromPointToPoint(UIView* self, CGPoint from, CGPoint to, NSUInteger steps, std::string* failure)
{
    return dragFromPointDisplacement(self, from, CGPointMake(to.x - from.x, to.y - from.y), steps, failure);
}

bool dragFromPointDisplacement(UIView* self, CGPoint from, CGPoint displacement, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, from, displacement) || !checkSteps(steps, failure))
        return false;
    CGPoint start = gesturePoint(self, from);
    // The displacement is added after the conversion, so on a scroll view it counts in window
    // points.
    CGPoint end = CGPointMake(start.x + displacement.x, start.y + displacement.y);
    return dragPointsAlongPaths(self, { pointsFromStartPoint(start, end, steps) }, failure);
}

bool dragAlongPathWithPoints(UIView* self, const CGPoint* points, NSInteger count, std::string* failure)
{
    TactoPath path;
    if (points && count > 0) {
        // Tested before the loop, so an oversized count is refused without reading the array.
        if (static_cast<NSUInteger>(count) > kTactoMaxSteps)
            return checkSteps(static_cast<NSUInteger>(count), failure);
        for (NSInteger i = 0; i < count; ++i)
            path.push_back(gesturePoint(self, points[i]));
    }
    return dragPointsAlongPaths(self, { path }, failure);
}

bool dragPointsAlongPaths(UIView* self, const std::vector<TactoPath>& paths, std::string* failure)
{
    // No paths, an empty first path or, further down, paths of unequal length answer true with
    // nothing sent.
    if (paths.empty() || paths.front().empty())
        return true;
    size_t count = paths.front().size();
    for (const TactoPath& path : paths) {
        if (path.size() != count)
            return true;
        for (CGPoint point : path) {
            if (!checkPoints(failure, point))
                return false;
        }
    }
    if (!checkSteps(count, failure))
        return false;

    // Fixed in the window when the fingers land: a view that turns or moves
    // under the gesture must not bend the rest of its path.
    std::vector<TactoPath> windowPaths;
    for (const TactoPath& path : paths) {
        TactoPath& windowPath = windowPaths.emplace_back();
        for (CGPoint point : path)
            windowPath.push_back(windowPoint(self, point));
    }

    GestureTouches down(self);
    std::vector<Ref<UITouch>> touches;
    for (const TactoPath& path : paths) {
        // Takes the point as given, not from windowPaths, because beginTouch does its own
        // conversion.
        touches.push_back(beginTouch(self, path.front()));
        down.add(touches.back());
    }
    send(self, touches);

    std::string mode = currentMode();
    // A path of one point ends where it began.
    size_t last = std::max<size_t>(count, 2) - 1;
    // The first point went out with the began event, and the last point comes with the ended one:
    // four points give began, moved, moved, ended. With one point, last is 1 and the min keeps the
    // index at 0.
    for (size_t k = 1; k <= last; ++k) {
        for (size_t p = 0; p < paths.size(); ++p) {
            UITouch* touch = touches[p].get();
            setLocationInWindow(touch, windowPaths[p][std::min(k, count - 1)]);
            setPhaseAndUpdateTimestamp(touch, k == last ? UITouchPhaseEnded : UITouchPhaseMoved);
        }
        send(self, touches);
        runStep(mode, kTactoStepSeconds);
    }
    becomeFirstResponderStrict(self, touches.front().get());
    CFRunLoopWakeUp(CFRunLoopGetCurrent());
    return true;
}

bool twoFingerPanFromPoint(UIView* self, CGPoint from, CGPoint to, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, from, to) || !checkSteps(steps, failure))
        return false;
    CGPoint start = gesturePoint(self, from);
    CGPoint end = gesturePoint(self, to);
    // Applied after the conversion and equally at both ends, so the fingers stay parallel: a pan
    // from (100, 100) to (100, 200) runs (60, 60) to (60, 160) and (140, 140) to (140, 240).
    auto shifted = [](CGPoint point, CGFloat offset) { return CGPointMake(point.x + offset, point.y + offset); };
    return dragPointsAlongPaths(self,
        { pointsFromStartPoint(shifted(start, -kTwoFingerOffset), shifted(end, -kTwoFingerOffset), steps),
            pointsFromStartPoint(shifted(start, kTwoFingerOffset), shifted(end, kTwoFingerOffset), steps) },
        failure);
}

bool pinchAtPoint(UIView* self, CGPoint centre, double distance, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, centre, CGPointMake(distance, 0)))
        return false;
    // Centre (200, 300) and distance 60 put the fingers at x 100 and 300; they close to 160 and
    // 240 at the same height.
    return pinchAtPoint(self, centre, CGPointMake(centre.x - kPinchNear - distance, centre.y), CGPointMake(centre.x + kPinchNear + distance, centre.y),
        steps, failure);
}

bool pinchAtPoint(UIView* self, CGPoint centre, CGPoint finger1Start, CGPoint finger2Start, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, centre, finger1Start, finger2Start) || !checkSteps(steps, failure))
        return false;
    CGPoint c = gesturePoint(self, centre);
    CGPoint start1 = gesturePoint(self, finger1Start);
    CGPoint start2 = gesturePoint(self, finger2Start);
    return dragPointsAlongPaths(self,
        { pointsFromStartPoint(start1, CGPointMake(c.x - kPinchNear, c.y), steps), pointsFromStartPoint(start2, CGPointMake(c.x + kPinchNear, c.y), steps) },
        failure);
}

bool pinchOutAtPoint(UIView* self, CGPoint centre, double distance, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, centre, CGPointMake(distance, 0)))
        return false;
    // Same places as the pinch, run the other way: x 160 and 240 open to 100 and 300 for centre
    // (200, 300) and distance 60.
    return pinchOutAtPoint(self, centre, CGPointMake(centre.x - kPinchNear - distance, centre.y),
        CGPointMake(centre.x + kPinchNear + distance, centre.y), steps, failure);
}

bool pinchOutAtPoint(UIView* self, CGPoint centre, CGPoint finger1End, CGPoint finger2End, NSUInteger steps, std::string* failure)
{
    if (!checkPoints(failure, centre, finger1End, finger2End) || !checkSteps(steps, failure))
        return false;
    CGPoint c = gesturePoint(self, centre);
    CGPoint end1 = gesturePoint(self, finger1End);
    CGPoint end2 = gesturePoint(self, finger2End);
    return dragPointsAlongPaths(self,
        { pointsFromStartPoint(CGPointMake(c.x - kPinchNear, c.y), end1, steps), pointsFromStartPoint(CGPointMake(c.x + kPinchNear, c.y), end2, steps) },
        failure);
}

bool twoFingerRotateAtPoint(UIView* self, CGPoint centre, double angle, std::string* failure)
{
    if (!checkPoints(failure, centre))
        return false;
    if (!std::isfinite(angle) || std::fabs(angle) > kTactoMaxRotationDegrees)
        return refuse(failure, "Rotation angle must be a finite number of at most 1800 degrees.");
    CGPoint c = gesturePoint(self, centre);
    // About one point per two degrees: 90 gives 45. Under 2 degrees n is 0, the paths stay empty
    // and nothing is sent. At 1800 it is 900, so with the resting point the path still fits the
    // step limit.
    auto n = static_cast<NSUInteger>(std::fabs(angle) * 0.5);
    double r = angle / 180 * std::numbers::pi;
    TactoPath finger1, finger2;
    for (NSUInteger i = 0; i < n; ++i) {
        // The last point is set to the full angle, since i / n stops short of 1: with 90 degrees
        // the points run 0, 2, up to 86 and then 90.
        double theta = i == n - 1 ? r : r * static_cast<double>(i) / static_cast<double>(n);
        finger1.push_back(CGPointMake(c.x + kRotationRadius * std::cos(theta), c.y + kRotationRadius * std::sin(theta)));
        // The second finger mirrors the first through the centre, so the two stay 160 points
        // apart.
        finger2.push_back(CGPointMake(c.x - kRotationRadius * std::cos(theta), c.y - kRotationRadius * std::sin(theta)));
    }
    // The fingers rest at the full angle before they lift: a recognizer
    // takes its last rotation from a move, not from the lifting.
    if (n > 1) {
        finger1.push_back(finger1.back());
        finger2.push_back(finger2.back());
    }
    return dragPointsAlongPaths(self, { finger1, finger2 }, failure);
}

TactoPath pointsFromStartPoint(CGPoint start, CGPoint end, NSUInteger steps)
{
    TactoPath path;
    if (steps == 0)
        return path;
    if (steps == 1)
        return { start };
    path.reserve(steps);
    double last = static_cast<double>(steps - 1);
    for (NSUInteger i = 0; i < steps; ++i) {
        double f = static_cast<double>(i) / last;
        // Both ends are included: five steps from x 0 to 100 give 0, 25, 50, 75 and 100.
        path.push_back(CGPointMake(start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f));
    }
    return path;
}

bool playTouchEvents(UIView* self, const NSArray* events, std::string* failure)
{
    // Checked whole before the first event goes out.
    std::vector<BVTouchesEventInfo*> infos;
    // The time of each event: that of one of its touches; none without touches.
    std::vector<std::optional<double>> times;
    // The last known time, so the gap test looks past events that have no touches.
    std::optional<double> lastTime;
    for (const Ref<NSObject>& object : events ? events->objects() : std::vector<Ref<NSObject>> {}) {
        auto* info = objc_cast<BVTouchesEventInfo>(object.get());
        if (!info)
            return refuse(failure, "Recorded touches hold something that is not a touches event.");
        NSSet* set = info->touchSet();
        std::optional<double> time;
        if (set && set->anyObject()) {
            for (const Ref<NSObject>& element : set->objects()) {
                auto* touch = objc_cast<BVTouch>(element.get());
                if (!touch)
                    return refuse(failure, "Recorded touches hold something that is not a touch.");
                if (!std::isfinite(touch->timestamp()) || !isFinite(touch->locationInWindow()))
                    return refuse(failure, "Recorded touches must have finite times and locations.");
                if (touch->phase() < UITouchPhaseBegan || touch->phase() > UITouchPhaseCancelled)
                    return refuse(failure, "Recorded touches must have phases from 0 to 4.");
            }
            double at = objc_cast<BVTouch>(set->anyObject())->timestamp();
            if (lastTime && at - *lastTime > kTactoMaxRecordedGapSeconds)
                return refuse(failure, "Recorded touches are more than 10 seconds apart.");
            lastTime = at;
            time = at;
        }
        infos.push_back(info);
        times.push_back(time);
    }

    GestureTouches down(self);
    std::map<std::string, Ref<UITouch>> liveTouches;
    std::string mode = currentMode();
    std::optional<double> lastPlayed;
    for (size_t k = 0; k < infos.size(); ++k) {
        // The recorded gap comes before the event it led to.
        if (times[k] && lastPlayed)
            runStep(mode, *times[k] - *lastPlayed);
        // An event without touches leaves this as it was: with times 5.0, none and 5.4, the third
        // event waits 0.4 s after the second.
        if (times[k])
            lastPlayed = times[k];
        std::vector<Ref<UITouch>> touches;
        NSSet* set = infos[k]->touchSet();
        for (const Ref<NSObject>& element : set ? set->objects() : std::vector<Ref<NSObject>> {}) {
            // The first pass has checked the class of every element, so the plain cast holds here.
            auto* recorded = static_cast<BVTouch*>(element.get());
            std::string identifier = recorded->uiTouchId() ? recorded->uiTouchId()->UTF8String() : std::string();
            // Inserts a null entry for a new id, which the test below takes as a touch not seen
            // yet. Touches that carry no id share one entry.
            Ref<UITouch>& live = liveTouches[identifier];
            if (live) {
                setLocationInWindow(live.get(), recorded->locationInWindow());
                setPhaseAndUpdateTimestamp(live.get(), static_cast<UITouchPhase>(recorded->phase()));
            } else {
                // A touch first seen in any phase starts as began.
                live = initAtPoint(recorded->locationInWindow(), self->window(), self);
                down.add(live);
            }
            touches.push_back(live);
        }
        send(self, touches);
    }
    if (!infos.empty())
        runStep(mode, kTactoStepSeconds);
    // A recording can stop with fingers still down. Cancelling here lets an exception reach the
    // caller, where the destructor would only log it.
    down.cancelUnfinished();
    return true;
}

UIEvent* eventWithTouches(UIView*, const std::vector<Ref<UITouch>>& touches)
{
    UIEvent* event = UIApplication::sharedApplication()->touchesEvent();
    // The application's touches event is reused, so the touches of the last send must go first.
    // The returned event keeps its content only until the next call refills it.
    event->clearTouches();
    tacto_setEventWithTouches(event, touches);
    for (const Ref<UITouch>& touch : touches)
        event->addTouch(touch.get(), false);
    return event;
}

UIEvent* eventWithTouch(UIView* self, UITouch* touch)
{
    if (!touch)
        return eventWithTouches(self, {});
    return eventWithTouches(self, { Ref<UITouch>(touch) });
}

UIWindow* windowOrIdentityWindow(UIView* self)
{
    UIWindow* window = self->window();
    if (window && CGAffineTransformIsIdentity(window->transform()))
        return window;
    // Reached for a view outside any window as well as for one in a transformed window. The first
    // untransformed window in list order wins; null when there is none.
    Ref<NSArray> windows = windowsWithKeyWindow(UIApplication::sharedApplication());
    for (const Ref<NSObject>& object : *windows) {
        auto* candidate = objc_cast<UIWindow>(object.get());
        if (candidate && CGAffineTransformIsIdentity(candidate->transform()))
            return candidate;
    }
    return nullptr;
}

}
