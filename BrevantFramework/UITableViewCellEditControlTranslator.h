#pragma once

#include "BVTranslator.h"

// Records a tap that ends inside a cell's edit control as a tap on it.
class UITableViewCellEditControlTranslator : public BVTranslator {
    OBJC_CLASS(UITableViewCellEditControlTranslator, BVTranslator)
public:
    UITableViewCellEditControlTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static void describe(objc::ClassBuilder<UITableViewCellEditControlTranslator>& builder);
};
