/*
 * Declares an object that prints as <null> and is obtained through null().
 */
#pragma once

#include "NSObject.h"

class NSNull : public NSObject {
    OBJC_CLASS(NSNull, NSObject)
public:
    static NSNull* null();
    std::string description() const override { return "<null>"; }
};
