/*
 * Data sources and delegates for tables and collections, backed by plain vectors that a test fills
 * and reads. They answer from those vectors and record the sections asked about, the cells made,
 * and the moves and selections received. The table classes build on each other by the optional
 * methods they register, so a test can choose how much its source offers. Edits change the vectors
 * as well, which keeps later answers in step with what the table shows.
 */
#include "TestDataSources.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "ProtocolSend.h"
#include "UICollectionView.h"
#include "UILabel.h"
#include "UITableView.h"

#include <gtest/gtest.h>

OBJC_IMPLEMENT_CLASS(test_doubles::TestTableSource)
OBJC_IMPLEMENT_CLASS(test_doubles::TestSectionedTableSource)
OBJC_IMPLEMENT_CLASS(test_doubles::TestEditableTableSource)
OBJC_IMPLEMENT_CLASS(test_doubles::TestCollectionSource)

namespace test_doubles {

namespace {

using Source = UITableViewDataSource;
using Delegate = UITableViewDelegate;

// Sections the double is asked about, and whether `section` is one it has.
bool noteAskedSection(std::vector<NSInteger>& asked, NSInteger section, size_t count, const char* what)
{
    // Recorded before the check, so a wrong section shows up in the list too. The caller then
    // answers 0 and never indexes with it.
    asked.push_back(section);
    // The sign is tested first, because -1 cast to size_t would be a huge number.
    if (section >= 0 && static_cast<size_t>(section) < count)
        return true;
    ADD_FAILURE() << "asked for the " << what << " of section " << section;
    return false;
}

}

Path pathOf(NSObject* indexPath)
{
    auto* path = objc_cast<NSIndexPath>(indexPath);
    // A null path, another kind of object or a path with fewer than two indexes gives -1, -1,
    // which no real row has.
    return path && path->length() >= 2 ? Path { path->section(), path->row() } : Path { -1, -1 };
}

void TestTableSource::fill(size_t sections, size_t rows, const std::string& prefix)
{
    // Drops the old rows as well. fill(2, 2, "r") gives r0.0 and r0.1, then r1.0 and r1.1.
    items.assign(sections, {});
    for (size_t s = 0; s < sections; ++s)
        for (size_t r = 0; r < rows; ++r)
            items[s].push_back(prefix + std::to_string(s) + "." + std::to_string(r));
}

NSInteger TestTableSource::tableViewNumberOfRowsInSection(UITableView*, NSInteger section)
{
    if (!noteAskedSection(sectionsAsked, section, items.size(), "rows"))
        return 0;
    return static_cast<NSInteger>(items[static_cast<size_t>(section)].size());
}

Ref<NSObject> TestTableSource::tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath)
{
    Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier(cellIdentifier);
    if (!cell) {
        // Counts new cells only, so a test can tell reuse from creation.
        ++cellsMade;
        cell = UITableViewCell::cellWithStyle(cellStyle, cellIdentifier);
        cell->setAccessoryType(accessoryType);
    }
    auto [s, r] = pathOf(indexPath);
    // Set for reused cells too, which still carry another row's text. at() throws for a path of
    // -1, -1, where plain indexing would read outside the vector.
    cell->textLabel()->setText(items.at(static_cast<size_t>(s)).at(static_cast<size_t>(r)));
    if (!detailText.empty())
        cell->detailTextLabel()->setText(detailText);
    return cell;
}

void TestTableSource::tableViewMoveRowAtIndexPath(UITableView*, NSIndexPath* from, NSIndexPath* to)
{
    auto a = pathOf(from), b = pathOf(to);
    moves.emplace_back(a, b);
    auto& source = items.at(static_cast<size_t>(a.first));
    // Copied before the erase, which would leave a reference pointing at another row or past the
    // end.
    std::string moved = source.at(static_cast<size_t>(a.second));
    source.erase(source.begin() + a.second);
    auto& target = items.at(static_cast<size_t>(b.first));
    // The target index counts after the removal. Moving row 0 to 2 in a, b, c leaves b, c and then
    // gives b, c, a.
    target.insert(target.begin() + b.second, moved);
}

void TestTableSource::tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath)
{
    selected.push_back(pathOf(indexPath));
}

void TestTableSource::describe(objc::ClassBuilder<TestTableSource>& b)
{
    objc::adoptProtocol<Source, &Source::tableViewMoveRowAtIndexPath>(b);
    objc::adoptProtocol<Delegate, &Delegate::tableViewDidSelectRowAtIndexPath>(b);
}

NSInteger TestSectionedTableSource::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<NSInteger>(items.size());
}

void TestSectionedTableSource::describe(objc::ClassBuilder<TestSectionedTableSource>& b)
{
    // Registered here and not in the base class, so that a plain TestTableSource leaves the table
    // to its default of one section.
    objc::adoptProtocol<Source, &Source::numberOfSectionsInTableView>(b);
}

Ref<NSObject> TestEditableTableSource::tableViewTitleForHeaderInSection(UITableView*, NSInteger section)
{
    return NSString::create("Section " + std::to_string(section));
}

void TestEditableTableSource::tableViewCommitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath* indexPath)
{
    // Other styles, such as insertion, leave the rows as they are.
    if (style != UITableViewCellEditingStyleDelete)
        return;
    auto [s, r] = pathOf(indexPath);
    auto& rows = items.at(static_cast<size_t>(s));
    // The row has to go before the table is told: UITableView asks for the new row count during
    // the deletion and expects it to be one less.
    rows.erase(rows.begin() + r);
    auto paths = NSArray::arrayWithObjects({ Ref<NSObject>(indexPath) });
    msgSend(table, "deleteRowsAtIndexPaths:withRowAnimation:"_sel, paths, static_cast<NSInteger>(UITableViewRowAnimationFade));
}

Ref<NSObject> TestEditableTableSource::tableViewWillSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath)
{
    willSelect.push_back(pathOf(indexPath));
    // Returning the same path lets the selection go on; nil would refuse it.
    return Ref<NSObject>(indexPath);
}

void TestEditableTableSource::describe(objc::ClassBuilder<TestEditableTableSource>& b)
{
    objc::adoptProtocol<Source, &Source::tableViewTitleForHeaderInSection, &Source::tableViewCommitEditingStyle>(b);
    objc::adoptProtocol<Delegate, &Delegate::tableViewWillSelectRowAtIndexPath>(b);
}

NSInteger TestCollectionSource::numberOfSectionsInCollectionView(UICollectionView*)
{
    return static_cast<NSInteger>(counts.size());
}

NSInteger TestCollectionSource::collectionViewNumberOfItemsInSection(UICollectionView*, NSInteger section)
{
    if (!noteAskedSection(sectionsAsked, section, counts.size(), "items"))
        return 0;
    // Only the number of items is stored for each section, as the cells carry no content from
    // here.
    return counts[static_cast<size_t>(section)];
}

Ref<NSObject> TestCollectionSource::collectionViewCellForItemAtIndexPath(UICollectionView* view, NSIndexPath* indexPath)
{
    // Makes no cell itself, so the identifier has to be registered with the view beforehand.
    return view->dequeueReusableCellWithReuseIdentifier(cellIdentifier, indexPath);
}

void TestCollectionSource::collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath* indexPath)
{
    selected.push_back(pathOf(indexPath));
}

void TestCollectionSource::describe(objc::ClassBuilder<TestCollectionSource>& b)
{
    using CollectionSource = UICollectionViewDataSource;
    using CollectionDelegate = UICollectionViewDelegate;
    objc::adoptProtocol<CollectionSource, &CollectionSource::numberOfSectionsInCollectionView>(b);
    objc::adoptProtocol<CollectionDelegate, &CollectionDelegate::collectionViewDidSelectItemAtIndexPath>(b);
}

}
