#pragma once

#include "BVTranslator.h"

// Records a tap that ends inside a table's header or footer as a tap on it.
class UITableViewHeaderFooterViewTranslator : public BVTranslator {
    OBJC_CLASS(UITableViewHeaderFooterViewTranslator, BVTranslator)
public:
    UITableViewHeaderFooterViewTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UITableViewHeaderFooterViewTranslator>& builder);
};
