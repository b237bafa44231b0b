#pragma once

#include "BVQueryable.h"
#include "NSObject.h"

// The root of every query chain: its start searches all windows.
class BVApplication : public NSObject, public BVQueryable {
    OBJC_CLASS(BVApplication, NSObject)
public:
    // Loads the API extensions (only the first time anything does).
    BVApplication();
    static Ref<BVApplication> application();

    // A new start without a parent.
    Ref<BVQueryStart> find() override;

    static void describe(objc::ClassBuilder<BVApplication>& builder);
};
