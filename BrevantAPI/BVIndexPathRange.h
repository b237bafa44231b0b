#pragma once

#include "NSIndexPath.h"
#include "ProtocolSend.h"

// Range tests of the index paths that name rows and items, shared by the
// table and collection wrappers.
namespace BVIndexPathRange {

// The section and row (item) of a path of two indexes; false for any other
// path and for a negative index, which must stop before any data source.
bool nonNegativeIndexes(const NSIndexPath* indexPath, NSInteger& section, NSInteger& index);

// Whether the data source counts the index in the section: below its
// section count (section 0 only when it does not count sections) and below
// its count for that section. No data source counts nothing. Main thread.
// SectionCount and IndexCount are the data source protocol's members.
template<auto SectionCount, auto IndexCount, typename View>
bool dataSourceCounts(NSObject* dataSource, View* view, NSInteger section, NSInteger index)
{
    if (!objc::respondsTo<SectionCount>(dataSource)) {
        if (section != 0)
            return false;
    } else if (section >= objc::send<SectionCount>(dataSource, view)) {
        return false;
    }
    return objc::respondsTo<IndexCount>(dataSource) && index < objc::send<IndexCount>(dataSource, view, section);
}

}
