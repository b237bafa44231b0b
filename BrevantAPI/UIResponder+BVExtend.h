#pragma once

#include "UIResponder.h"

// The first-responder hooks (BVMethodHook): `becomeFirstResponder` and
// `resignFirstResponder` of UIResponder report a view's focus change to the
// recording service while recording is on (before the change, whether or
// not the responder then accepts) and then run the responder's own method.
// Installed at class load.
