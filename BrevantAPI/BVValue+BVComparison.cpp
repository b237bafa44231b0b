/*
 * Translates comparison kinds to names and back by a linear search of the two parallel tables,
 * where a shared row index ties value to name.
 */
#include "BVValue+BVComparison.h"

namespace BVComparison {

BVComparisonType comparisonForString(std::string_view text)
{
    for (size_t row = 0; row < BVComparisonTypeCount; ++row) {
        if (text == BVComparisonTypeStrings[row])
            return BVComparisonTypes[row];
    }
    return BVComparisonTypeNone;
}

std::string stringForComparison(BVComparisonType comparison)
{
    for (size_t row = 0; row < BVComparisonTypeCount; ++row) {
        if (BVComparisonTypes[row] == comparison)
            return BVComparisonTypeStrings[row];
    }
    return "Undefined";
}

std::vector<std::string> stringsForComparisons(BVComparisonType mask)
{
    std::vector<std::string> names;
    // Row 0 is skipped because None has no bits and would count as contained in every mask. A mask
    // of 18 (2 + 16) gives IsEqualTo and IsGreaterThan.
    for (size_t row = 1; row < BVComparisonTypeCount; ++row) {
        if ((BVComparisonTypes[row] & mask) == BVComparisonTypes[row])
            names.emplace_back(BVComparisonTypeStrings[row]);
    }
    return names;
}

}
