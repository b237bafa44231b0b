#pragma once

#include "BVValue.h"

#include <string>
#include <string_view>
#include <vector>

// Names of the comparison kinds, both ways, over all seven table rows.
namespace BVComparison {

// The kind named exactly (case-sensitive) by the text; None (0) when no name matches.
BVComparisonType comparisonForString(std::string_view text);
// The name of the kind; "Undefined" when no row has that value.
std::string stringForComparison(BVComparisonType comparison);
// The names of the kinds wholly contained in the mask, in table order; "None" never.
std::vector<std::string> stringsForComparisons(BVComparisonType mask);

}
