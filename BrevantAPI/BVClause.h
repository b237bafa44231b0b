#pragma once

#include "Runtime.h"

#include <string>

class UIView;

// One condition of a query step. `key` and `value` are the clause's name and
// expected value as the query's JSON form writes them.
struct BVClause {
    OBJC_PROTOCOL(BVClause)
    virtual ~BVClause() = default;
    // Main thread only: reads UIKit state.
    virtual bool doesViewFulfillClause(UIView* view) const = 0;
    virtual std::string key() const = 0;
    virtual std::string value() const = 0;
};
