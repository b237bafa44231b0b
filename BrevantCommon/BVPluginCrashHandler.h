#pragma once

#include "BVCrashHandler.h"

class BVCrashReport;

// Posts the crash notification, then keeps the crash thread's run loop
// turning for 3 s so that a reply can leave before the process ends.
class BVPluginCrashHandler : public NSObject, public BVCrashHandler {
    OBJC_CLASS(BVPluginCrashHandler, NSObject)
public:
    static constexpr double kSpinSeconds = 3.0;

    void crashManagerDidDetectCrashWithCrashReport(NSObject* manager, BVCrashReport* report);

    static void describe(objc::ClassBuilder<BVPluginCrashHandler>& builder);
};
