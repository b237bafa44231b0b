#pragma once

#include "BVGeometryValue.h"

// A point value. Tag `{CGPoint="x"f"y"f}`. Text and JSON: "{x, y}".
class BVPointValue : public BVGeometryValue<BVPointValue, CGPoint> {
    OBJC_CLASS(BVPointValue, BVValue)
public:
    BVPointValue() = default;

    static constexpr const char* parseError = "Value must be {x, y}.";

    static void describe(objc::ClassBuilder<BVPointValue>& builder);
};
