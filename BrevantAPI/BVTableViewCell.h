#pragma once

#include "BVView.h"

class BVTableViewCell : public BVView {
    OBJC_CLASS(BVTableViewCell, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITableViewCell"; }

    Ref<NSObject> reuseIdentifier();
    // The query builder's queries for the cell's labels (BVLabel steps once
    // the built-in wrappers are registered).
    Ref<BVQuery> textLabel();
    Ref<BVQuery> detailTextLabel();
    NSInteger accessoryType();
    NSInteger editingAccessoryType();
    bool selected();
    NSInteger selectionStyle();
    bool highlighted();
    bool editing();
    NSInteger editingStyle();
    bool showingDeleteConfirmation();
    bool showsReorderControl();

    static void describe(objc::ClassBuilder<BVTableViewCell>& builder);
};
