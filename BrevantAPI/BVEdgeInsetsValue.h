#pragma once

#include "BVGeometryValue.h"

// An edge-insets value. Tag `{UIEdgeInsets="top"f"left"f"bottom"f"right"f}`. Text and JSON: "{t, l, b, r}".
class BVEdgeInsetsValue : public BVGeometryValue<BVEdgeInsetsValue, UIEdgeInsets> {
    OBJC_CLASS(BVEdgeInsetsValue, BVValue)
public:
    BVEdgeInsetsValue() = default;

    static constexpr const char* parseError = "Value must be {t, l, b, r}.";

    static void describe(objc::ClassBuilder<BVEdgeInsetsValue>& builder);
};
