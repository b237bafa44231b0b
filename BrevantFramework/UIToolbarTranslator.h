#pragma once

#include "BVTranslator.h"
#include "NSArray.h"

#include <optional>

// Records a tap on a toolbar item as a selection of its index on the
// toolbar.
class UIToolbarTranslator : public BVTranslator {
    OBJC_CLASS(UIToolbarTranslator, BVTranslator)
public:
    UIToolbarTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    // The index of the bar item whose view is `view`; none when no item
    // shows it (the tab bar's translator uses it too).
    static std::optional<NSUInteger> indexOfItemView(NSArray* items, UIView* view);

    static void describe(objc::ClassBuilder<UIToolbarTranslator>& builder);
};
