#pragma once

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "UITableView.h"

#include <string>
#include <utility>
#include <vector>

// A table data source and delegate for the table tests. It registers a
// runtime class, so include it from one source file per test program.
namespace uikit_test {

using Path = std::pair<NSInteger, NSInteger>;

inline Path pathOf(NSObject* indexPath)
{
    auto* path = objc_cast<NSIndexPath>(indexPath);
    return path ? Path { path->section(), path->row() } : Path { -1, -1 };
}

// Sections of named rows, editable and movable; notes every selection and
// how many cells it had to make.
class TableTestSource : public NSObject {
    OBJC_CLASS(TableTestSource, NSObject)
public:
    std::vector<std::vector<std::string>> items;
    std::vector<Path> selected;
    std::vector<Path> willSelect;
    std::vector<std::pair<Path, Path>> moves;
    int cellsMade = 0;

    void fill(int sections, int rows)
    {
        items.assign(static_cast<size_t>(sections), {});
        for (int s = 0; s < sections; ++s)
            for (int r = 0; r < rows; ++r)
                items[static_cast<size_t>(s)].push_back("Item " + std::to_string(s) + "." + std::to_string(r));
    }

    NSInteger sections(NSObject*) { return static_cast<NSInteger>(items.size()); }
    NSInteger rows(NSObject*, NSInteger section) { return static_cast<NSInteger>(items.at(static_cast<size_t>(section)).size()); }
    Ref<NSObject> cell(NSObject* table, NSObject* indexPath)
    {
        Ref<UITableViewCell> cell = static_cast<UITableView*>(table)->dequeueReusableCellWithIdentifier("TestsTableIdentifier");
        if (!cell) {
            ++cellsMade;
            cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "TestsTableIdentifier");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        }
        auto [s, r] = pathOf(indexPath);
        cell->textLabel()->setText(items.at(static_cast<size_t>(s)).at(static_cast<size_t>(r)));
        return cell;
    }
    Ref<NSObject> title(NSObject*, NSInteger section) { return NSString::create("Section " + std::to_string(section)); }
    Ref<NSObject> willSelectRow(NSObject*, NSObject* indexPath)
    {
        willSelect.push_back(pathOf(indexPath));
        return Ref<NSObject>(indexPath);
    }
    void didSelect(NSObject*, NSObject* indexPath) { selected.push_back(pathOf(indexPath)); }
    void commit(NSObject* table, NSInteger style, NSObject* indexPath)
    {
        if (style != UITableViewCellEditingStyleDelete)
            return;
        auto [s, r] = pathOf(indexPath);
        auto& rows = items.at(static_cast<size_t>(s));
        rows.erase(rows.begin() + r);
        auto paths = NSArray::arrayWithObjects({ Ref<NSObject>(indexPath) });
        msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths, static_cast<NSInteger>(UITableViewRowAnimationFade));
    }
    void move(NSObject*, NSObject* from, NSObject* to)
    {
        auto a = pathOf(from), b = pathOf(to);
        moves.emplace_back(a, b);
        std::string item = items.at(static_cast<size_t>(a.first)).at(static_cast<size_t>(a.second));
        items[static_cast<size_t>(a.first)].erase(items[static_cast<size_t>(a.first)].begin() + a.second);
        items.at(static_cast<size_t>(b.first)).insert(items[static_cast<size_t>(b.first)].begin() + b.second, item);
    }

    static void describe(objc::ClassBuilder<TableTestSource>& b)
    {
        b.adoptsProtocol("UITableViewDataSource");
        b.adoptsProtocol("UITableViewDelegate");
        b.method<&TableTestSource::sections>("numberOfSectionsInTableView:");
        b.method<&TableTestSource::rows>("tableView:numberOfRowsInSection:");
        b.method<&TableTestSource::cell>("tableView:cellForRowAtIndexPath:");
        b.method<&TableTestSource::title>("tableView:titleForHeaderInSection:");
        b.method<&TableTestSource::willSelectRow>("tableView:willSelectRowAtIndexPath:");
        b.method<&TableTestSource::didSelect>("tableView:didSelectRowAtIndexPath:");
        b.method<&TableTestSource::commit>("tableView:commitEditingStyle:forRowAtIndexPath:");
        b.method<&TableTestSource::move>("tableView:moveRowAtIndexPath:toIndexPath:");
    }
};

}

OBJC_IMPLEMENT_CLASS(uikit_test::TableTestSource)
