#pragma once

#include "NSObject.h"
#include "Runtime.h"

// Told about crashes; both methods are optional and sent through the runtime:
// "crashManager:didDetectPendingCrashReport:" (a report left by an earlier
// run) and "crashManager:didDetectCrashWithCrashReport:" (this process is
// crashing). Arguments: the crash manager and a BVCrashReport.
struct BVCrashHandler {
    OBJC_PROTOCOL(BVCrashHandler)
};
