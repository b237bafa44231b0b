/*
 * Supplies a table view with rows from an in-memory model and logs what the table reports back. A
 * test calls fill() or sets the items itself, then makes the object the table's data source and
 * delegate. Cell requests read the model, while deletes and moves change it, so the row counts
 * given later follow the edits. Selections and moves are also kept as plain section and row pairs,
 * which tests can compare directly.
 */
#pragma once

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "ProtocolSend.h"
#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

#include <string>
#include <utility>
#include <vector>

// A table data source and delegate for the table tests. It registers a
// runtime class, so include it from one source file per test program.
namespace uikit_test {

using Path = std::pair<NSInteger, NSInteger>;

// Anything that isn't an index path, null included, gives { -1, -1 }, which no real row can have.
inline Path pathOf(NSObject* indexPath)
{
    auto* path = objc_cast<NSIndexPath>(indexPath);
    return path ? Path { path->section(), path->row() } : Path { -1, -1 };
}

// Sections of named rows, editable and movable; notes every selection and
// how many cells it had to make.
class TableTestSource : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(TableTestSource, NSObject)
public:
    std::vector<std::vector<std::string>> items;
    std::vector<Path> selected;
    std::vector<Path> willSelect;
    std::vector<std::pair<Path, Path>> moves;
    int cellsMade = 0;

    // Replaces the whole model: fill(2, 3) gives two sections of three, from "Item 0.0" to "Item
    // 1.2". The logs and cellsMade are left as they were.
    void fill(int sections, int rows)
    {
        items.assign(static_cast<size_t>(sections), {});
        for (int s = 0; s < sections; ++s)
            for (int r = 0; r < rows; ++r)
                items[static_cast<size_t>(s)].push_back("Item " + std::to_string(s) + "." + std::to_string(r));
    }

    NSInteger numberOfSectionsInTableView(UITableView*) override { return static_cast<NSInteger>(items.size()); }
    // A section outside the model throws from at() instead of reading past the vector.
    NSInteger tableViewNumberOfRowsInSection(UITableView*, NSInteger section) override { return static_cast<NSInteger>(items.at(static_cast<size_t>(section)).size()); }
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override
    {
        // A new cell is made only when the table has none to hand back, so cellsMade stays below
        // the number of rows shown over time if cells are reused.
        Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier("TestsTableIdentifier");
        if (!cell) {
            ++cellsMade;
            cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "TestsTableIdentifier");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        }
        auto [s, r] = pathOf(indexPath);
        // Set for new and reused cells alike, because a reused one may still carry another row's
        // text.
        cell->textLabel()->setText(items.at(static_cast<size_t>(s)).at(static_cast<size_t>(r)));
        return cell;
    }
    Ref<NSObject> tableViewTitleForHeaderInSection(UITableView*, NSInteger section) override { return NSString::create("Section " + std::to_string(section)); }
    Ref<NSObject> tableViewWillSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath) override
    {
        willSelect.push_back(pathOf(indexPath));
        // Returning the same path lets the selection go ahead on the row that was touched.
        return Ref<NSObject>(indexPath);
    }
    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath) override { selected.push_back(pathOf(indexPath)); }
    void tableViewCommitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath* indexPath) override
    {
        if (style != UITableViewCellEditingStyleDelete)
            return;
        auto [s, r] = pathOf(indexPath);
        auto& rows = items.at(static_cast<size_t>(s));
        // The model must shrink before the table is told, since the table compares its rows with
        // the data source's counts when it deletes.
        rows.erase(rows.begin() + r);
        auto paths = NSArray::arrayWithObjects({ Ref<NSObject>(indexPath) });
        msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths, static_cast<NSInteger>(UITableViewRowAnimationFade));
    }
    void tableViewMoveRowAtIndexPath(UITableView*, NSIndexPath* from, NSIndexPath* to) override
    {
        auto a = pathOf(from), b = pathOf(to);
        moves.emplace_back(a, b);
        // Copied before the erase destroys it. The target row counts positions after the removal:
        // moving row 0 to row 2 in A, B, C leaves B, C, then inserts at 2 to give B, C, A.
        std::string item = items.at(static_cast<size_t>(a.first)).at(static_cast<size_t>(a.second));
        items[static_cast<size_t>(a.first)].erase(items[static_cast<size_t>(a.first)].begin() + a.second);
        items.at(static_cast<size_t>(b.first)).insert(items[static_cast<size_t>(b.first)].begin() + b.second, item);
    }

    static void describe(objc::ClassBuilder<TableTestSource>& b)
    {
        using Source = UITableViewDataSource;
        using Delegate = UITableViewDelegate;
        // These point to the interfaces' virtual methods, so a call through them lands in the
        // overrides above.
        objc::adoptProtocol<Source, &Source::numberOfSectionsInTableView, &Source::tableViewTitleForHeaderInSection, &Source::tableViewCommitEditingStyle,
            &Source::tableViewMoveRowAtIndexPath>(b);
        objc::adoptProtocol<Delegate, &Delegate::tableViewWillSelectRowAtIndexPath, &Delegate::tableViewDidSelectRowAtIndexPath>(b);
    }
};

}

OBJC_IMPLEMENT_CLASS(uikit_test::TableTestSource)
