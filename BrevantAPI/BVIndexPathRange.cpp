#include "BVIndexPathRange.h"

#include "UIDelegateCall.h"

namespace BVIndexPathRange {

bool nonNegativeIndexes(const NSIndexPath* indexPath, NSInteger& section, NSInteger& index)
{
    if (!indexPath || indexPath->length() != 2)
        return false;
    section = indexPath->section();
    index = indexPath->row();
    return section >= 0 && index >= 0;
}

bool dataSourceCounts(NSObject* dataSource, NSObject* view, SEL sectionCount, SEL indexCount, NSInteger section, NSInteger index)
{
    if (auto sections = askIfAnswered<NSInteger>(dataSource, sectionCount, view)) {
        if (section >= *sections)
            return false;
    } else if (section != 0) {
        return false;
    }
    auto count = askIfAnswered<NSInteger>(dataSource, indexCount, view, section);
    return count && index < *count;
}

}
