/*
 * Shows a fixed list of names in a table and filters it as the user types. One controller serves
 * two tables, the full one and the search results, and picks the list by comparing the asking
 * table with the results table. Each change of the search text rebuilds the filtered list before
 * the reload is allowed, so the row count and the cells that follow come from the same result.
 */
#include "SearchBarViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "NSIndexPath.h"
#include "NSStringAdditions.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "VitrelloScreens.h"

#include <glib.h>

#include <algorithm>
#include <optional>

OBJC_IMPLEMENT_CLASS(SearchBarViewController)
VITRELLO_SCREEN(SearchBarViewController);

SearchBarViewController::SearchBarViewController(std::string nibName)
    : UIViewController(std::move(nibName))
    , m_items { "Andromeda", "Cassiopeia", "Draco", "Eridanus", "Fornax", "Gemini", "Hercules", "Indus", "Leo", "Mensa", "Norma", "Orion", "Pegasus",
        "Reticulum", "Sagittaris", "Taurus", "Ursa Minor", "Virgo" }
{
}

SearchBarViewController::~SearchBarViewController() = default;

void SearchBarViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // The bar starts hidden above the first row.
    UISearchDisplayController* search = searchDisplayController();
    // Scrolling down by the bar's height is what hides it. This runs on each appearance, so coming
    // back to the screen hides the bar again.
    if (m_tableView && search && search->searchBar())
        m_tableView->setContentOffset(CGPointMake(0, search->searchBar()->frame().size.height));
    setTitle("UISearchBar");
}

void SearchBarViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_tableView = nullptr;
}

namespace {

constexpr NSUInteger searchOptions = NSCaseInsensitiveSearch | NSDiacriticInsensitiveSearch;

// The search text folded, or nothing when it folds longer than `longest`
// bytes, so that no item begins with it. Folding keeps no marks and folds
// each character by itself: the text is folded a piece at a time, and no
// further than an item could match, so a text typed far longer than every
// item costs no more for each change.
std::optional<std::string> foldedSearch(const std::string& search, size_t longest)
{
    constexpr size_t pieceBytes = 64;
    // Cutting into pieces relies on well-formed UTF-8, so text that fails validation or holds a
    // NUL is folded in one go instead.
    bool whole = search.find('\0') != std::string::npos || !g_utf8_validate(search.data(), static_cast<gssize>(search.size()), nullptr);
    std::string folded;
    for (size_t start = 0; start < search.size();) {
        size_t stop = search.size();
        if (!whole && search.size() - start > pieceBytes) {
            stop = start + pieceBytes;
            // Bytes of the form 10xxxxxx continue a character, so the cut moves on to the next
            // character's start. With a two-byte character at bytes 63 and 64, the stop goes from
            // 64 to 65. The loop also ends at the end of the text, where std::string yields a NUL.
            while ((static_cast<unsigned char>(search[stop]) & 0xc0) == 0x80)
                ++stop;
        }
        folded += stringByFoldingWithOptions(std::string_view(search).substr(start, stop - start), searchOptions);
        // A prefix longer than the longest item cannot match. If that item folds to 10 bytes, a
        // search of 1000 letters "a" stops after its first 64-byte piece.
        if (folded.size() > longest)
            return std::nullopt;
        start = stop;
    }
    return folded;
}

}

std::vector<std::string> SearchBarViewController::itemsBeginningWith(const std::vector<std::string>& items, const std::string& search)
{
    size_t longest = 0;
    // Measured on the folded form, because folding can change the byte length and the prefix is
    // compared with folded items.
    for (const std::string& item : items)
        longest = std::max(longest, stringByFoldingWithOptions(item, searchOptions).size());
    std::optional<std::string> prefix = foldedSearch(search, longest);
    if (!prefix)
        return {};
    std::vector<std::string> found;
    for (const std::string& item : items) {
        // Both sides are folded with the same options, which is what makes a byte comparison
        // ignore case and accents. The original spelling is what goes into the result, and an
        // empty prefix keeps each item.
        if (stringByFoldingWithOptions(item, searchOptions).starts_with(*prefix))
            found.push_back(item);
    }
    return found;
}

bool SearchBarViewController::shouldReloadTableForSearchString(NSObject*, NSString* searchString)
{
    // The new list has to be in place before true is returned, since that answer makes the results
    // table reload from it. A null string counts as empty text and so lists all items.
    m_searchedItems = itemsBeginningWith(m_items, searchString ? searchString->UTF8String() : std::string());
    return true;
}

const std::vector<std::string>& SearchBarViewController::listFor(NSObject* tableView) const
{
    UISearchDisplayController* search = searchDisplayController();
    // Compared by identity, not by content. A null table, or a screen without a search controller,
    // falls back to the full list.
    bool results = search && tableView && tableView == search->searchResultsTableView();
    return results ? m_searchedItems : m_items;
}

NSInteger SearchBarViewController::tableViewNumberOfRowsInSection(UITableView* tableView, NSInteger)
{
    return static_cast<NSInteger>(listFor(tableView).size());
}

Ref<NSObject> SearchBarViewController::tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* path)
{
    if (!table || !path)
        return nullptr;
    const std::vector<std::string>& list = listFor(table);
    bool known = path->row() >= 0 && static_cast<size_t>(path->row()) < list.size();
    return vitrelloTableCell(table, "reuseIdentifier", known ? list[static_cast<size_t>(path->row())] : std::string());
}

void SearchBarViewController::describe(objc::ClassBuilder<SearchBarViewController>& b)
{
    objc::adoptProtocol<UITableViewDataSource>(b);
    objc::adoptProtocol<UITableViewDelegate>(b);
    b.adoptsProtocol("UISearchDisplayDelegate");
    b.method<&SearchBarViewController::shouldReloadTableForSearchString>("searchDisplayController:shouldReloadTableForSearchString:");
    b.ivar<&SearchBarViewController::m_tableView>("tableView");
}
