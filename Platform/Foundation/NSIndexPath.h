#pragma once

#include "NSString.h"

#include <initializer_list>
#include <string>
#include <vector>

// A path of indexes; tables and collections use two: section, then row or item.
// Negative rows and sections are kept (as the platform's unsigned storage
// would give them back), so a bad path from outside can still be tested.
class NSIndexPath : public NSObject {
    OBJC_CLASS(NSIndexPath, NSObject)
public:
    NSIndexPath() = default;
    explicit NSIndexPath(std::vector<NSUInteger> indexes)
        : m_indexes(std::move(indexes))
    {
    }
    static Ref<NSIndexPath> indexPathWithIndex(NSUInteger index) { return make<NSIndexPath>(std::vector<NSUInteger> { index }); }
    static Ref<NSIndexPath> indexPathWithIndexes(std::vector<NSUInteger> indexes) { return make<NSIndexPath>(std::move(indexes)); }
    static Ref<NSIndexPath> indexPathForRow(NSInteger row, NSInteger section);
    static Ref<NSIndexPath> indexPathForItem(NSInteger item, NSInteger section);

    // NSNotFound when the path is shorter.
    NSInteger section() const;
    NSInteger row() const;
    NSInteger item() const { return row(); }
    NSUInteger length() const { return m_indexes.size(); }
    // NSNotFound past the end.
    NSUInteger indexAtPosition(NSUInteger position) const;
    const std::vector<NSUInteger>& indexes() const { return m_indexes; }
    Ref<NSIndexPath> indexPathByAddingIndex(NSUInteger index) const;
    Ref<NSIndexPath> indexPathByRemovingLastIndex() const;

    // Index by index; a path that is a prefix of another orders first.
    NSComparisonResult compare(const NSIndexPath* other) const;

    // "<NSIndexPath: 0x...> {length = 2, path = 0 - 1}"
    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSIndexPath>& builder);

private:
    std::vector<NSUInteger> m_indexes;
};
