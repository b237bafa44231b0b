/*
 * Splits a two-index path into section and row for range checks.
 */
#include "BVIndexPathRange.h"

namespace BVIndexPathRange {

bool nonNegativeIndexes(const NSIndexPath* indexPath, NSInteger& section, NSInteger& index)
{
    if (!indexPath || indexPath->length() != 2)
        return false;
    // Both outputs are written even when a negative index makes the answer false.
    section = indexPath->section();
    index = indexPath->row();
    return section >= 0 && index >= 0;
}

}
