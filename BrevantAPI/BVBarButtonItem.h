#pragma once

#include "BVSelectionAutomation.h"
#include "NSObject.h"

class UIBarButtonItem;

// One item of a toolbar, selected by a tap on the item's private view.
class BVBarButtonItem : public NSObject, public BVSelectionItemAutomation {
    OBJC_CLASS(BVBarButtonItem, NSObject)
public:
    BVBarButtonItem() = default;
    BVBarButtonItem* initWithBarButtonItem(UIBarButtonItem* barButtonItem);

    UIBarButtonItem* barButtonItem() const { return m_barButtonItem.get(); }
    void setBarButtonItem(UIBarButtonItem* item);

    // Taps the item's view (private key "_view"); nothing for an item
    // without one, such as a space.
    void select() override;

    static void describe(objc::ClassBuilder<BVBarButtonItem>& builder);

private:
    Ref<UIBarButtonItem> m_barButtonItem;
};
