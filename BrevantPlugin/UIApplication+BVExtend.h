#pragma once

#include "NSNotification.h"
#include "UIApplication.h"

// Installed while classes load: the agent's life-cycle observers and the
// hook of the application's "sendEvent:", which gives each event to
// recording before (order 0) and after (order 1) the application's own
// dispatch.
namespace BVExtend {

inline constexpr double kStartupRunLoopPass = 0.1;

void bvApplicationDidFinishLaunching(NSNotification* notification);
void bvApplicationWillEnterForeground(NSNotification* notification);
void bvApplicationWillResignActive(NSNotification* notification);
void bvApplicationDidEnterBackground(NSNotification* notification);

}
