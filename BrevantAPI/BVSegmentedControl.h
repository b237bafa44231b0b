#pragma once

#include "BVControl.h"
#include "BVSelectionAutomation.h"

class BVSegmentedControl : public BVControl, public BVSelectionAutomation {
    OBJC_CLASS(BVSegmentedControl, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UISegmentedControl"; }

    NSUInteger numberOfSegments();
    // -1 when no segment is selected.
    NSInteger selectedSegmentIndex();
    bool momentary();
    // Sets the index without any event.
    void setSelectedSegmentIndex(NSInteger index);

    // One BVSegment per segment view of the control's private "_segments",
    // in order.
    Ref<NSArray> selectionItems() override;

    static void describe(objc::ClassBuilder<BVSegmentedControl>& builder);
};
