#pragma once

#include "UICollectionViewDataSource.h"
#include "UICollectionViewDelegate.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

#include <string>
#include <utility>
#include <vector>

// Data sources and delegates of tables and collection views for the tests
// of every layer. They adopt the protocols through their tables: each class
// answers the optional members it names, and no more.
namespace test_doubles {

using Path = std::pair<NSInteger, NSInteger>;

// {section, row} of an index path; {-1, -1} for anything else.
Path pathOf(NSObject* indexPath);

// Rows of named items in sections. Notes every section it is asked about
// (an app indexes its own arrays with them, so one out of range fails the
// test), the rows selected and moved, and the cells it had to make. It does
// not count its sections: the table takes one.
class TestTableSource : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(TestTableSource, NSObject)
public:
    static constexpr const char* cellIdentifier = "TestTableRow";

    std::vector<std::vector<std::string>> items;
    UITableViewCellStyle cellStyle { UITableViewCellStyleDefault };
    UITableViewCellAccessoryType accessoryType { UITableViewCellAccessoryNone };
    // Shown by every cell when set (subtitle and value styles).
    std::string detailText;
    std::vector<NSInteger> sectionsAsked;
    std::vector<Path> selected;
    std::vector<std::pair<Path, Path>> moves;
    int cellsMade = 0;

    // `sections` of `rows` items named by `prefix` and their place: "Item 1.2".
    void fill(size_t sections, size_t rows, const std::string& prefix);

    NSInteger tableViewNumberOfRowsInSection(UITableView* table, NSInteger section) override;
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override;
    void tableViewMoveRowAtIndexPath(UITableView* table, NSIndexPath* from, NSIndexPath* to) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override;

    static void describe(objc::ClassBuilder<TestTableSource>& builder);
};

// The same, counting its sections.
class TestSectionedTableSource : public TestTableSource {
    OBJC_CLASS(TestSectionedTableSource, TestTableSource)
public:
    NSInteger numberOfSectionsInTableView(UITableView* table) override;

    static void describe(objc::ClassBuilder<TestSectionedTableSource>& builder);
};

// Sectioned, with header titles ("Section 1"), rows that can be deleted, and
// a will-select that notes every row and lets it be selected.
class TestEditableTableSource : public TestSectionedTableSource {
    OBJC_CLASS(TestEditableTableSource, TestSectionedTableSource)
public:
    std::vector<Path> willSelect;

    Ref<NSObject> tableViewTitleForHeaderInSection(UITableView* table, NSInteger section) override;
    void tableViewCommitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath* indexPath) override;
    Ref<NSObject> tableViewWillSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override;

    static void describe(objc::ClassBuilder<TestEditableTableSource>& builder);
};

// Items in sections, each cell dequeued by `cellIdentifier`, which the test
// registers. Notes the sections it is asked about (one out of range fails
// the test) and the items selected.
class TestCollectionSource : public NSObject, public UICollectionViewDataSource, public UICollectionViewDelegate {
    OBJC_CLASS(TestCollectionSource, NSObject)
public:
    static constexpr const char* cellIdentifier = "TestCollectionItem";

    std::vector<NSInteger> counts { 40, 40 };
    std::vector<NSInteger> sectionsAsked;
    std::vector<Path> selected;

    NSInteger numberOfSectionsInCollectionView(UICollectionView* view) override;
    NSInteger collectionViewNumberOfItemsInSection(UICollectionView* view, NSInteger section) override;
    Ref<NSObject> collectionViewCellForItemAtIndexPath(UICollectionView* view, NSIndexPath* indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(UICollectionView* view, NSIndexPath* indexPath) override;

    static void describe(objc::ClassBuilder<TestCollectionSource>& builder);
};

}
