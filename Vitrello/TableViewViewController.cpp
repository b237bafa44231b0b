/*
 * Shows a sectioned table whose rows can be deleted and reordered. Section titles live in an
 * ordered list and double as keys to each section's items, so a section number becomes a title
 * first and then a list of items. The bar button switches editing mode, and the table's delete and
 * move requests then change those lists directly, which later row counts and cells read.
 */
#include "TableViewViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "MessageSend.h"
#include "NSIndexPath.h"
#include "UINavigationItem.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(TableViewViewController)
VITRELLO_SCREEN(TableViewViewController);

namespace {

constexpr const char* tableCellIdentifier = "TestsTableIdentifier";

}

TableViewViewController::TableViewViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    // Titles must differ, since each is the key to its own items; here they run from "Section 0"
    // to "Section 4", each with "Item 0" to "Item 4".
    for (int section = 0; section < 5; ++section) {
        std::string title = "Section " + std::to_string(section);
        m_orderedSections.push_back(title);
        auto& items = m_itemsDictionary[title];
        for (int item = 0; item < 5; ++item)
            items.push_back("Item " + std::to_string(item));
    }
}

TableViewViewController::~TableViewViewController() = default;

void TableViewViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UITableView");
    m_editButtonItem = make<UIBarButtonItem>("Edit", UIBarButtonItemStyleBordered, this, "toggleEditing:"_sel);
    navigationItem()->setRightBarButtonItem(m_editButtonItem.get());
}

void TableViewViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_tableView = nullptr;
}

void TableViewViewController::setEditing(bool editing, bool animated)
{
    UIViewController::setEditing(editing, animated);
    // The button is made in viewDidLoad, so editing may be set before it exists. The table is
    // tested for the same kind of reason, as it is released when the view unloads.
    if (m_editButtonItem) {
        m_editButtonItem->setTitle(editing ? "Done" : "Edit");
        m_editButtonItem->setStyle(editing ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered);
    }
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
}

void TableViewViewController::toggleEditing(NSObject*)
{
    // Sent by selector, so the change goes through the runtime's method lookup. The current state
    // is read and inverted here, while setEditing updates the button and the table.
    msgSend(this, "setEditing:animated:"_sel, !isEditing(), true);
}

std::vector<std::string>* TableViewViewController::itemsOfSection(NSInteger section)
{
    // Gives null for a section out of range, which callers must test. Otherwise the pointer leads
    // to the stored list itself, so edits made through it last.
    if (section < 0 || static_cast<size_t>(section) >= m_orderedSections.size())
        return nullptr;
    return &m_itemsDictionary[m_orderedSections[static_cast<size_t>(section)]];
}

NSInteger TableViewViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<NSInteger>(m_orderedSections.size());
}

NSInteger TableViewViewController::tableViewNumberOfRowsInSection(UITableView*, NSInteger section)
{
    auto* items = itemsOfSection(section);
    return items ? static_cast<NSInteger>(items->size()) : 0;
}

Ref<NSObject> TableViewViewController::tableViewTitleForHeaderInSection(UITableView*, NSInteger section)
{
    if (section < 0 || static_cast<size_t>(section) >= m_orderedSections.size())
        return nullptr;
    return NSString::create(m_orderedSections[static_cast<size_t>(section)]);
}

Ref<NSObject> TableViewViewController::tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* path)
{
    if (!table || !path)
        return nullptr;
    auto* items = itemsOfSection(path->section());
    // The null test has to come first, because an unknown section has no list to measure; such a
    // row gets a cell with empty text.
    bool known = items && path->row() >= 0 && static_cast<size_t>(path->row()) < items->size();
    return vitrelloTableCell(table, tableCellIdentifier, known ? (*items)[static_cast<size_t>(path->row())] : std::string());
}

void TableViewViewController::tableViewCommitEditingStyle(UITableView* table, UITableViewCellEditingStyle style, NSIndexPath* path)
{
    auto* items = path ? itemsOfSection(path->section()) : nullptr;
    if (style != UITableViewCellEditingStyleDelete || !items || path->row() < 0 || static_cast<size_t>(path->row()) >= items->size())
        return;
    // The item goes before the table is told, because UIKit checks the row count after a deletion
    // against the data source. A section whose last item is deleted keeps its header, as the list
    // of titles is untouched.
    items->erase(items->begin() + path->row());
    if (table)
        table->deleteRowsAtIndexPaths(NSArray::arrayWithObjects({ Ref<NSObject>(path) }).get(), UITableViewRowAnimationFade);
}

void TableViewViewController::tableViewMoveRowAtIndexPath(UITableView*, NSIndexPath* from, NSIndexPath* to)
{
    auto* source = from ? itemsOfSection(from->section()) : nullptr;
    auto* target = to ? itemsOfSection(to->section()) : nullptr;
    if (!source || !target || from->row() < 0 || static_cast<size_t>(from->row()) >= source->size())
        return;
    // Copied out before the erase, which destroys the stored string.
    std::string item = (*source)[static_cast<size_t>(from->row())];
    source->erase(source->begin() + from->row());
    // The limit is taken after the erase, which matters when both paths lie in one section and
    // source and target are the same list. Moving row 0 to row 4 of five items leaves four, so 4
    // is still a legal position and the item lands at the end; a larger row is pulled back to the
    // end too.
    size_t row = static_cast<size_t>(std::clamp<NSInteger>(to->row(), 0, static_cast<NSInteger>(target->size())));
    target->insert(target->begin() + static_cast<std::ptrdiff_t>(row), item);
}

void TableViewViewController::describe(objc::ClassBuilder<TableViewViewController>& b)
{
    using Source = UITableViewDataSource;
    // Names the data source's optional methods one by one. The row count and the cell, which UIKit
    // requires of a data source, are not among them.
    objc::adoptProtocol<Source, &Source::numberOfSectionsInTableView, &Source::tableViewTitleForHeaderInSection, &Source::tableViewCanEditRowAtIndexPath,
        &Source::tableViewCanMoveRowAtIndexPath, &Source::tableViewCommitEditingStyle, &Source::tableViewMoveRowAtIndexPath>(b);
    objc::adoptProtocol<UITableViewDelegate>(b);
    b.method<&TableViewViewController::toggleEditing>("toggleEditing:");
    b.ivar<&TableViewViewController::m_tableView>("tableView");
}
