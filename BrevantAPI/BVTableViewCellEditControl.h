#pragma once

#include "BVControl.h"

// The round control of an editing table cell (a private class, found by name).
class BVTableViewCellEditControl : public BVControl {
    OBJC_CLASS(BVTableViewCellEditControl, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITableViewCellEditControl"; }

    static void describe(objc::ClassBuilder<BVTableViewCellEditControl>& builder);
};
