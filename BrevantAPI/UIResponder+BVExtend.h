#pragma once

#include "UIResponder.h"

// The first-responder hooks: `becomeFirstResponder` and
// `resignFirstResponder` of UIResponder are exchanged at class load with
// these, which report a view's focus change to the recording service while
// recording is on (before the change, whether or not the responder then
// accepts) and then run the responder's own method.
namespace BVExtend {

bool bvBecomeFirstResponder(UIResponder* self);
bool bvResignFirstResponder(UIResponder* self);

}
