#pragma once

#include "NSArray.h"
#include "UIApplication.h"

#include <string>

// The window list every view search uses, and the run-loop mode the gesture
// engine steps in. Main thread only.
namespace TactoAdditions {

// The application's windows in order, then the key window and the status-bar
// window ("_statusBarWindow") when they are not already among them.
Ref<NSArray> windowsWithKeyWindow(UIApplication* self);

// The mode stack, kept on the application (created on first use holding the
// default mode). Nothing pushes or pops it.
Ref<NSMutableArray> Tacto_runLoopModes(UIApplication* self);
// The last entry of the mode stack.
std::string currentRunLoopMode(UIApplication* self);

}
