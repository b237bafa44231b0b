#pragma once

#include "UITouch.h"
#include "UIWindow.h"

// Synthesized touches: a UITouch given a window, a window location, the
// hit-tested view, a phase and a timestamp through the platform's setters.
// Main thread only.
namespace TactoAdditions {

// A touch at a window point, phase began. Its view is the window's hit test
// at the point, or `originalView` when nothing is hit. On 9.0 and later it
// also carries its own one-finger hand event.
Ref<UITouch> initAtPoint(CGPoint point, UIWindow* window, UIView* originalView);
// A point in the view's own coordinates; the view is the fallback.
Ref<UITouch> initAtPoint(CGPoint point, UIView* view);
// The middle of the view's frame size, in its own coordinates.
Ref<UITouch> initInView(UIView* view);

// New timestamp, then the location (previous location kept).
void setLocationInWindow(UITouch* self, CGPoint location);
// New timestamp, then the phase.
void setPhaseAndUpdateTimestamp(UITouch* self, UITouchPhase phase);
void tacto_setHidEvent(UITouch* self);

}
