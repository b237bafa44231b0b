#pragma once

#include "BVValueTestSupport.h"

#include <string>
#include <vector>

// One parse case: the text and either the value's text or the error.
struct BVParseCase {
    const char* text;
    const char* result;
};

inline void expectParses(Class* cls, const std::vector<BVParseCase>& cases)
{
    for (const BVParseCase& c : cases) {
        std::string failure = parseFailure(cls, c.text);
        if (failure.empty()) {
            auto value = parsed(cls, c.text);
            ASSERT_TRUE(value) << c.text;
            EXPECT_EQ(value->stringValue(), c.result) << c.text;
        } else {
            EXPECT_EQ(failure, c.result) << c.text;
        }
    }
}

// A box of the structure in single precision, as another platform makes it.
template<size_t N>
Ref<NSValue> singlePrecisionBox(const char* type, const float (&members)[N])
{
    return NSValue::valueWithBytes(members, sizeof(members), type);
}
