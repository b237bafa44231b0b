#pragma once

#include "BVGeometryValue.h"

// A size value. Tag `{CGSize="width"f"height"f}`. Text and JSON: "{w, h}".
class BVSizeValue : public BVGeometryValue<BVSizeValue, CGSize> {
    OBJC_CLASS(BVSizeValue, BVValue)
public:
    BVSizeValue() = default;

    static constexpr const char* parseError = "Value must be {w, h}.";

    static void describe(objc::ClassBuilder<BVSizeValue>& builder);
};
