#pragma once

#include "Dispatch.h"
#include "NSString.h"

// The agent's small shared services. dispatch_main_thread, the bridge from the
// command thread to UIKit, is the platform's (Dispatch.h); it comes with this
// header.
class BVUtility : public NSObject {
    OBJC_CLASS(BVUtility, NSObject)
public:
    // A new identifier: 36 characters, upper-case hexadecimal in groups
    // 8-4-4-4-12.
    static Ref<NSString> generateUUID();

    static void describe(objc::ClassBuilder<BVUtility>& builder);
};
