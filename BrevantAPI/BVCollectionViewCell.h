/*
 * Declares the UICollectionViewCell wrapper: a BVView with two flags read through the query and no
 * fields of its own.
 */
#pragma once

#include "BVView.h"

class BVCollectionViewCell : public BVView {
    OBJC_CLASS(BVCollectionViewCell, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UICollectionViewCell"; }

    bool selected();
    bool highlighted();

    static void describe(objc::ClassBuilder<BVCollectionViewCell>& builder);
};
