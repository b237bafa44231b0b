#pragma once

#include "BVControl.h"

class UIDevice;

// The delete-confirmation band of a table cell. Both private makes are
// wrapped: the outer "UITableViewCellDeleteConfirmationControl", whose tap
// goes to its inner "_UITableViewCellDeleteConfirmationControl", and that
// inner control itself.
class BVTableViewCellDeleteConfirmationControl : public BVControl {
    OBJC_CLASS(BVTableViewCellDeleteConfirmationControl, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITableViewCellDeleteConfirmationControl"; }

    UIDevice* currentDevice();
    // Ends with a tap and a 0.6 s wait inside one main-thread block; the
    // inner control is first given the inherited tap as well.
    BVGestureResult tap() override;

    static void describe(objc::ClassBuilder<BVTableViewCellDeleteConfirmationControl>& builder);
};
