#pragma once

#include "BVTranslator.h"

// Records a tap that ends inside a cell's delete confirmation as a tap on it.
class UITableViewCellDeleteConfirmationControlTranslator : public BVTranslator {
    OBJC_CLASS(UITableViewCellDeleteConfirmationControlTranslator, BVTranslator)
public:
    UITableViewCellDeleteConfirmationControlTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UITableViewCellDeleteConfirmationControlTranslator>& builder);
};
