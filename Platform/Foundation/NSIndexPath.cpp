/*
 * Builds, reads and compares immutable lists of indexes, with the section stored first and the row
 * or item second. Adding or removing an index copies the list into a new path, so paths that are
 * already shared do not change.
 */
#include "NSIndexPath.h"

#include "ClassBuilder.h"
#include "NSArray.h"

#include <functional>

OBJC_IMPLEMENT_CLASS(NSIndexPath)

Ref<NSIndexPath> NSIndexPath::indexPathForRow(NSInteger row, NSInteger section)
{
    // Row 3 of section 1 is stored as {1, 3}. A negative number is stored as its unsigned bits,
    // and the casts in section and row turn it back.
    return make<NSIndexPath>(std::vector<NSUInteger> { static_cast<NSUInteger>(section), static_cast<NSUInteger>(row) });
}

Ref<NSIndexPath> NSIndexPath::indexPathForItem(NSInteger item, NSInteger section)
{
    return indexPathForRow(item, section);
}

NSInteger NSIndexPath::section() const
{
    // A path without this position gives NSNotFound through indexAtPosition, so an empty path has
    // neither section nor row.
    return static_cast<NSInteger>(indexAtPosition(0));
}

NSInteger NSIndexPath::row() const
{
    return static_cast<NSInteger>(indexAtPosition(1));
}

NSUInteger NSIndexPath::indexAtPosition(NSUInteger position) const
{
    return position < m_indexes.size() ? m_indexes[position] : NSNotFound;
}

Ref<NSIndexPath> NSIndexPath::indexPathByAddingIndex(NSUInteger index) const
{
    auto indexes = m_indexes;
    indexes.push_back(index);
    return make<NSIndexPath>(std::move(indexes));
}

Ref<NSIndexPath> NSIndexPath::indexPathByRemovingLastIndex() const
{
    auto indexes = m_indexes;
    // Removing from an empty path gives another empty path; pop_back on an empty vector would be
    // undefined.
    if (!indexes.empty())
        indexes.pop_back();
    return make<NSIndexPath>(std::move(indexes));
}

// The first differing index decides, compared unsigned, so a stored -1 orders after every
// nonnegative row. When one path runs out, the shorter comes first: {0, 1} precedes {0, 1, 2}. Nil
// compares as an empty path.
NSComparisonResult NSIndexPath::compare(const NSIndexPath* other) const
{
    static const std::vector<NSUInteger> none;
    const auto& theirs = other ? other->m_indexes : none;
    for (size_t i = 0; i < m_indexes.size() && i < theirs.size(); ++i) {
        if (m_indexes[i] != theirs[i])
            return m_indexes[i] < theirs[i] ? NSOrderedAscending : NSOrderedDescending;
    }
    if (m_indexes.size() == theirs.size())
        return NSOrderedSame;
    return m_indexes.size() < theirs.size() ? NSOrderedAscending : NSOrderedDescending;
}

std::string NSIndexPath::description() const
{
    std::string path;
    for (size_t i = 0; i < m_indexes.size(); ++i) {
        if (i)
            path += " - ";
        path += std::to_string(m_indexes[i]);
    }
    return objc::format("<NSIndexPath: %p> {length = %lu, path = %@}", this, m_indexes.size(), path);
}

bool NSIndexPath::isEqual(const NSObject* other) const
{
    // The const_cast only serves objc_cast's signature; the object is not changed. Nil or an
    // object of another class compares unequal.
    auto* path = objc_cast<NSIndexPath>(const_cast<NSObject*>(other));
    return path && path->m_indexes == m_indexes;
}

// Folds in the same indexes that isEqual compares, in order, so equal paths hash alike. Starting
// from the length tells {0} from {0, 0}: where std::hash gives the number itself, they come to 31
// and 1922.
size_t NSIndexPath::hash() const
{
    size_t hash = m_indexes.size();
    for (NSUInteger index : m_indexes)
        hash = hash * 31 + std::hash<NSUInteger>()(index);
    return hash;
}

void NSIndexPath::describe(objc::ClassBuilder<NSIndexPath>& builder)
{
    builder.getter<&NSIndexPath::section>("section");
    builder.getter<&NSIndexPath::row>("row");
    builder.getter<&NSIndexPath::item>("item");
    builder.getter<&NSIndexPath::length>("length");
}
