#include "TableViewViewController.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSIndexPath.h"
#include "UINavigationItem.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(TableViewViewController)
VITRELLO_SCREEN(TableViewViewController);

namespace {

constexpr const char* cellIdentifier = "TestsTableIdentifier";

}

TableViewViewController::TableViewViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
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
    if (m_editButtonItem) {
        m_editButtonItem->setTitle(editing ? "Done" : "Edit");
        m_editButtonItem->setStyle(editing ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered);
    }
    if (m_tableView)
        m_tableView->setEditing(editing, animated);
}

void TableViewViewController::toggleEditing(NSObject*)
{
    msgSend(this, "setEditing:animated:"_sel, !isEditing(), true);
}

std::vector<std::string>* TableViewViewController::itemsOfSection(NSInteger section)
{
    if (section < 0 || static_cast<size_t>(section) >= m_orderedSections.size())
        return nullptr;
    return &m_itemsDictionary[m_orderedSections[static_cast<size_t>(section)]];
}

NSInteger TableViewViewController::numberOfSections(NSObject*)
{
    return static_cast<NSInteger>(m_orderedSections.size());
}

NSInteger TableViewViewController::numberOfRows(NSObject*, NSInteger section)
{
    auto* items = itemsOfSection(section);
    return items ? static_cast<NSInteger>(items->size()) : 0;
}

Ref<NSObject> TableViewViewController::titleForHeader(NSObject*, NSInteger section)
{
    if (section < 0 || static_cast<size_t>(section) >= m_orderedSections.size())
        return nullptr;
    return NSString::create(m_orderedSections[static_cast<size_t>(section)]);
}

Ref<NSObject> TableViewViewController::cellForRow(NSObject* tableView, NSObject* indexPath)
{
    auto* table = objc_cast<UITableView>(tableView);
    auto* path = objc_cast<NSIndexPath>(indexPath);
    if (!table || !path)
        return nullptr;
    auto* items = itemsOfSection(path->section());
    bool known = items && path->row() >= 0 && static_cast<size_t>(path->row()) < items->size();
    return vitrelloTableCell(table, cellIdentifier, known ? (*items)[static_cast<size_t>(path->row())] : std::string());
}

bool TableViewViewController::canEditRow(NSObject*, NSObject*)
{
    return true;
}

bool TableViewViewController::canMoveRow(NSObject*, NSObject*)
{
    return true;
}

void TableViewViewController::commitEditingStyle(NSObject* tableView, NSInteger style, NSObject* indexPath)
{
    auto* path = objc_cast<NSIndexPath>(indexPath);
    auto* items = path ? itemsOfSection(path->section()) : nullptr;
    if (style != UITableViewCellEditingStyleDelete || !items || path->row() < 0 || static_cast<size_t>(path->row()) >= items->size())
        return;
    items->erase(items->begin() + path->row());
    if (auto* table = objc_cast<UITableView>(tableView))
        table->deleteRowsAtIndexPaths(NSArray::arrayWithObjects({ Ref<NSObject>(indexPath) }).get(), UITableViewRowAnimationFade);
}

void TableViewViewController::moveRow(NSObject*, NSObject* fromPath, NSObject* toPath)
{
    auto* from = objc_cast<NSIndexPath>(fromPath);
    auto* to = objc_cast<NSIndexPath>(toPath);
    auto* source = from ? itemsOfSection(from->section()) : nullptr;
    auto* target = to ? itemsOfSection(to->section()) : nullptr;
    if (!source || !target || from->row() < 0 || static_cast<size_t>(from->row()) >= source->size())
        return;
    std::string item = (*source)[static_cast<size_t>(from->row())];
    source->erase(source->begin() + from->row());
    size_t row = static_cast<size_t>(std::clamp<NSInteger>(to->row(), 0, static_cast<NSInteger>(target->size())));
    target->insert(target->begin() + static_cast<std::ptrdiff_t>(row), item);
}

void TableViewViewController::describe(objc::ClassBuilder<TableViewViewController>& b)
{
    b.adoptsProtocol("UITableViewDataSource");
    b.adoptsProtocol("UITableViewDelegate");
    b.method<&TableViewViewController::toggleEditing>("toggleEditing:");
    b.method<&TableViewViewController::numberOfSections>("numberOfSectionsInTableView:");
    b.method<&TableViewViewController::numberOfRows>("tableView:numberOfRowsInSection:");
    b.method<&TableViewViewController::titleForHeader>("tableView:titleForHeaderInSection:");
    b.method<&TableViewViewController::cellForRow>("tableView:cellForRowAtIndexPath:");
    b.method<&TableViewViewController::canEditRow>("tableView:canEditRowAtIndexPath:");
    b.method<&TableViewViewController::canMoveRow>("tableView:canMoveRowAtIndexPath:");
    b.method<&TableViewViewController::commitEditingStyle>("tableView:commitEditingStyle:forRowAtIndexPath:");
    b.method<&TableViewViewController::moveRow>("tableView:moveRowAtIndexPath:toIndexPath:");
    b.ivar<&TableViewViewController::m_tableView>("tableView");
}
