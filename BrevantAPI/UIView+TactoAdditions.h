#pragma once

#include "UIEvent.h"
#include "UIView.h"

#include <string>
#include <vector>

class NSArray;

// The gesture engine: gestures on a view played as timed synthesized touch
// events through the application's sendEvent:. Between events it spins the
// current run loop (0.01 s per step), never sleeps. Main thread only.
//
// Points are in the receiver's own coordinates, except for a scroll view or a
// window receiver, whose path points are window points.
//
// Values that can come from a runner are bounded. A gesture given a value
// beyond its limit, or one that is not a finite number, sends nothing and
// answers false with the reason in `failure` (when given). Empty gestures (a
// count below 1, zero steps, a rotation under 2 degrees) send nothing and
// answer true.
namespace TactoAdditions {

using TactoPath = std::vector<CGPoint>;

inline constexpr double kTactoStepSeconds = 0.01;
inline constexpr NSUInteger kTactoMaxSteps = 1000;
inline constexpr NSInteger kTactoMaxTapCount = 100;
inline constexpr NSInteger kTactoMaxTapDelayMilliseconds = 10000;
inline constexpr double kTactoMaxRotationDegrees = 1800;
inline constexpr double kTactoMaxPressSeconds = 60;
inline constexpr double kTactoMaxRecordedGapSeconds = 10;

// The touches one gesture has put down. However the gesture stops (played
// out, refused half way, or left by an exception from the app's handlers),
// each touch still down is then cancelled through the application's
// sendEvent:, as the system ends an interrupted touch: recognizers and
// controls reset, and the window's live-touch table lets go of the touch and
// its event records instead of keeping them for the life of the process.
class GestureTouches {
public:
    explicit GestureTouches(UIView* view)
        : m_view(view)
    {
    }
    ~GestureTouches();
    GestureTouches(const GestureTouches&) = delete;
    GestureTouches& operator=(const GestureTouches&) = delete;

    void add(const Ref<UITouch>& touch);
    // Cancels, in one event, every touch not yet ended or cancelled.
    void cancelUnfinished();

private:
    Ref<UIView> m_view;
    std::vector<Ref<UITouch>> m_touches;
};

// Taps at the middle of the frame's size (the bounds origin is not added);
// refused as tapAtPoint is, for a frame whose middle is not finite.
bool tap(UIView* self, std::string* failure = nullptr);
// Began, 0.01 s, ended, 0.01 s, then the receiver becomes first responder when
// the touch went to it or a descendant and it can. A web view's browser view
// gets its own tap interaction instead.
bool tapAtPoint(UIView* self, CGPoint point, std::string* failure = nullptr);
// `tapCount` taps, each a new touch held `tapDownDelay` ms and followed by
// `tapUpDelay` ms.
bool tapAtPoint(UIView* self, CGPoint point, NSInteger tapCount, NSInteger tapDownDelay, NSInteger tapUpDelay, std::string* failure = nullptr);
// Two touches at point ∓ (40, 40) begin in one event and end in the next.
bool twoFingerTapAtPoint(UIView* self, CGPoint point, std::string* failure = nullptr);
// Began, stationary events every 0.01 s while the duration lasts, ended.
bool longPressAtPoint(UIView* self, CGPoint point, double duration, std::string* failure = nullptr);

// One finger from `from` to `to` in 3 steps.
bool dragFromPoint(UIView* self, CGPoint from, CGPoint to, std::string* failure = nullptr);
bool dragFromPointToPoint(UIView* self, CGPoint from, CGPoint to, NSUInteger steps, std::string* failure = nullptr);
bool dragFromPointDisplacement(UIView* self, CGPoint from, CGPoint displacement, NSUInteger steps, std::string* failure = nullptr);
bool dragAlongPathWithPoints(UIView* self, const CGPoint* points, NSInteger count, std::string* failure = nullptr);
// Plays one finger per path: point k of every path in event k; began at the
// first points, moved in between, ended at the last, 0.01 s after each event
// but the first. Every point is taken to the window when the fingers land, so
// the receiver moving or turning under them leaves the paths as they were.
// Nothing is sent for an empty or ragged set. A path of one point begins and
// ends there.
bool dragPointsAlongPaths(UIView* self, const std::vector<TactoPath>& paths, std::string* failure = nullptr);
bool twoFingerPanFromPoint(UIView* self, CGPoint from, CGPoint to, NSUInteger steps, std::string* failure = nullptr);

// Fingers from centre ∓ (40 + distance, 0) in to centre ∓ (40, 0).
bool pinchAtPoint(UIView* self, CGPoint centre, double distance, NSUInteger steps, std::string* failure = nullptr);
bool pinchAtPoint(UIView* self, CGPoint centre, CGPoint finger1Start, CGPoint finger2Start, NSUInteger steps, std::string* failure = nullptr);
// Fingers from centre ∓ (40, 0) out to centre ∓ (40 + distance, 0).
bool pinchOutAtPoint(UIView* self, CGPoint centre, double distance, NSUInteger steps, std::string* failure = nullptr);
bool pinchOutAtPoint(UIView* self, CGPoint centre, CGPoint finger1End, CGPoint finger2End, NSUInteger steps, std::string* failure = nullptr);
// Two fingers 80 points from the centre turning by `angle` degrees, one step
// per 2 degrees, then a last step at rest at the full angle before they lift;
// clockwise on screen for a positive angle.
bool twoFingerRotateAtPoint(UIView* self, CGPoint centre, double angle, std::string* failure = nullptr);

// `steps` points from start to end, both included; one step gives the start.
TactoPath pointsFromStartPoint(CGPoint start, CGPoint end, NSUInteger steps);

// Replays recorded touches in the receiver's window: each recorded touch id
// gets one live touch (created as began when first seen). Before each event
// after the first it waits the recorded gap from the previous event, so the
// recording's timing is kept; a short step follows the last event. Every
// recorded event is sent, one without touches too; having no time of its
// own, it goes out right after the event before it, and the next event's gap
// is measured from the last event that had touches. Touches the recording
// leaves down are cancelled at the end. Refused before anything is sent: a
// gap above kTactoMaxRecordedGapSeconds, a time or location that is not
// finite, a phase outside 0 to 4, an element that is not a BVTouchesEventInfo.
bool playTouchEvents(UIView* self, const NSArray* events, std::string* failure = nullptr);

// The application's shared touches event, cleared and prepared for `touches`.
UIEvent* eventWithTouches(UIView* self, const std::vector<Ref<UITouch>>& touches);
UIEvent* eventWithTouch(UIView* self, UITouch* touch);

// The view's window when untransformed, else the first untransformed window
// of windowsWithKeyWindow; null when there is none.
UIWindow* windowOrIdentityWindow(UIView* self);

}
