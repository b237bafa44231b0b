#pragma once

#include "BVSelectionAutomation.h"
#include "BVView.h"

class BVToolbar : public BVView, public BVSelectionAutomation {
    OBJC_CLASS(BVToolbar, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIToolbar"; }

    // One BVBarButtonItem per item of the toolbar, spaces included, in order.
    Ref<NSArray> selectionItems() override;

    static void describe(objc::ClassBuilder<BVToolbar>& builder);
};
