#pragma once

#include "BVGeometryValue.h"

// A rectangle value. Tag `{CGRect={CGPoint=ff}{CGSize=ff}}`. Text and JSON: "{{x, y}, {w, h}}".
class BVRectValue : public BVGeometryValue<BVRectValue, CGRect> {
    OBJC_CLASS(BVRectValue, BVValue)
public:
    BVRectValue() = default;

    static constexpr const char* parseError = "Value must be {{x, y}, {w, h}}.";

    // Two brace pairs inside one: "{{x, y}, {w, h}}".
    static bool parseMembers(std::string_view text, CGFloat* members);
    static void describe(objc::ClassBuilder<BVRectValue>& builder);
};
