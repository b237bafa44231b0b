/*
 * Runs whole searches through a screen loaded from a layout: typed text reaches the search bar,
 * the search display controller asks the screen whether to reload, and the screen filters its
 * names before answering. The same screen feeds the content table and the results table, and picks
 * the list by which table is asking. The fixture loads the layout and scrolls the bar out of
 * sight; the tests then compare the screen's recorded events, queries and choices with what is on
 * display. A separate test feeds faulty layouts to the loader and checks the reported reasons.
 */
#include "TextInputTestSupport.h"

#include "MessageSend.h"
#include "NSArray.h"
#include "NSIndexPath.h"
#include "ProtocolSend.h"
#include "UIButton.h"
#include "UILayoutLoader.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UISearchDisplayDelegate.h"
#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace uikit_test;

namespace {

// A screen listing names, filtered by the search text's prefix; it notes
// what the search display controller asked and which results were chosen.
class SearchTestScreen : public UIViewController, public UISearchDisplayDelegate, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(SearchTestScreen, UIViewController)
public:
    // No two names share a first letter, so a one-letter search finds at most one of them. The
    // expected results in the tests rely on this.
    std::vector<std::string> items { "Andromeda", "Cassiopeia", "Draco", "Eridanus", "Fornax", "Gemini", "Hercules", "Indus", "Leo" };
    // The rows of the results table: the matches of the last search that was allowed to reload.
    std::vector<std::string> searched;
    // The searches the screen was asked about, including refused ones and the empty string.
    std::vector<std::string> searchStrings;
    std::vector<std::string> events;
    std::vector<std::string> chosen;
    // When false, the screen answers no and leaves searched as it was.
    bool allowReload = true;

    UITableView* tableView() const { return m_tableView.get(); }

    // Filters first and answers afterwards, so that by the time the controller reloads the results
    // table, searched already holds the new rows. Case is ignored: "dr" keeps only "Draco". An
    // empty search matches all the names.
    bool shouldReloadTableForSearchString(UISearchDisplayController*, NSString* search) override
    {
        std::string prefix = text(search);
        // Noted before the early return, so that a test can see a question that was answered with
        // no.
        searchStrings.push_back(prefix);
        if (!allowReload)
            return false;
        searched.clear();
        for (auto& item : items) {
            // The length test must come first: std::equal reads as many characters from the item
            // as the prefix has, and would run past the end of a shorter name.
            bool match = item.size() >= prefix.size()
                && std::equal(prefix.begin(), prefix.end(), item.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); });
            if (match)
                searched.push_back(item);
        }
        return true;
    }
    void searchDisplayControllerWillBeginSearch(UISearchDisplayController*) override { events.push_back("willBegin"); }
    void searchDisplayControllerDidBeginSearch(UISearchDisplayController*) override { events.push_back("didBegin"); }
    void searchDisplayControllerWillEndSearch(UISearchDisplayController*) override { events.push_back("willEnd"); }
    void searchDisplayControllerDidEndSearch(UISearchDisplayController*) override { events.push_back("didEnd"); }

    // Picks the rows by table identity, since one screen is data source and delegate for both
    // tables. Without a search display controller, the full list is the answer. The row count, the
    // cells and the selection all go through here, so they agree on the list. The result refers to
    // a member that the next allowed search rewrites, so use it at once.
    const std::vector<std::string>& listFor(NSObject* table) const
    {
        UISearchDisplayController* search = searchDisplayController();
        return search && table == search->searchResultsTableView() ? searched : items;
    }
    NSInteger tableViewNumberOfRowsInSection(UITableView* table, NSInteger) override { return static_cast<NSInteger>(listFor(table).size()); }
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override
    {
        Ref<UITableViewCell> cell = table->dequeueReusableCellWithIdentifier("reuseIdentifier");
        // Nothing to reuse yet: make a cell under the same identifier, so that it can be dequeued
        // later.
        if (!cell)
            cell = UITableViewCell::cellWithStyle(UITableViewCellStyleDefault, "reuseIdentifier");
        // Set on reused cells too, which may still show another row's name. The checked at()
        // throws if a table asks for a row beyond its current list.
        cell->textLabel()->setText(listFor(table).at(static_cast<size_t>(indexPath->row())));
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(UITableView* table, NSIndexPath* indexPath) override
    {
        // Resolved through the tapped table: after searching "dr", row 0 of the results is
        // "Draco", while row 0 of the content is "Andromeda".
        chosen.push_back(listFor(table).at(static_cast<size_t>(indexPath->row())));
    }

    static void describe(objc::ClassBuilder<SearchTestScreen>& b)
    {
        using Search = UISearchDisplayDelegate;
        // The name has to match the "outlet" in searchLayout; nothing else in the screen fills
        // m_tableView, and tableView() would stay null.
        b.ivar<&SearchTestScreen::m_tableView>("tableView");
        objc::adoptProtocol<Search, &Search::shouldReloadTableForSearchString, &Search::searchDisplayControllerWillBeginSearch,
            &Search::searchDisplayControllerDidBeginSearch, &Search::searchDisplayControllerWillEndSearch, &Search::searchDisplayControllerDidEndSearch>(b);
        objc::adoptProtocol<UITableViewDataSource>(b);
        objc::adoptProtocol<UITableViewDelegate, &UITableViewDelegate::tableViewDidSelectRowAtIndexPath>(b);
    }

private:
    Ref<UITableView> m_tableView;
};

// The table reaches down to 20 + 548 = 568 and has the search bar as its header, so the bar
// scrolls with the content. The search display controller hangs off the bar, and its "connect"
// list makes the owning screen its delegate as well as the data source and delegate of the results
// table.
constexpr const char* searchLayout = R"({
    "view": {"class": "UITableView", "frame": [0, 20, 320, 548], "outlet": "tableView", "connect": ["dataSource", "delegate"],
             "tableHeaderView": {"class": "UISearchBar", "frame": [0, 0, 320, 44], "properties": {"placeholder": "Search"},
                                 "searchDisplayController": {"connect": ["delegate", "searchResultsDataSource", "searchResultsDelegate"]}}}
})";

class SearchDisplayTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        screen = make<SearchTestScreen>();
        Ref<NSError> error;
        Ref<UIView> root = UILayoutLoader::loadLayout(searchLayout, screen.get(), &error);
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with
        // search still null.
        ASSERT_TRUE(root) << (error ? error->localizedDescription() : "");
        // The content sits in a container, as under a navigation controller.
        container = make<UIView>(window->bounds());
        container->addSubview(root.get());
        window->addSubview(container.get());
        window->layoutIfNeeded();
        // A plain pointer that holds no reference; the fixture keeps the screen it came from.
        search = screen->searchDisplayController();
        ASSERT_TRUE(search);
        // The bar starts hidden above the first row.
        screen->tableView()->setContentOffset(CGPointMake(0, search->searchBar()->frame().size.height));
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        // Some tests finish with the search still active, so it is ended here while the window and
        // the screen are still in place. The pointer is null if SetUp stopped early.
        if (search)
            search->setActive(false);
        TextInputTest::TearDown();
    }

    // Reads the names from the labels of the visible cells, not from the screen's list, so a table
    // that was not reloaded shows its old rows here. Rows scrolled out of sight would be missing;
    // the searches in these tests find one name each.
    std::vector<std::string> shownResults() const
    {
        std::vector<std::string> names;
        Ref<NSArray> cells = search->searchResultsTableView()->visibleCells();
        for (NSUInteger i = 0; i < cells->count(); ++i)
            names.push_back(text(objc_cast<UITableViewCell>(cells->objectAtIndex(i))->textLabel()->text()));
        return names;
    }

    CGPoint windowPoint(UIView* view, CGPoint point) const { return view->convertPointToView(point, window.get()); }

    Ref<SearchTestScreen> screen;
    Ref<UIView> container;
    UISearchDisplayController* search = nullptr;
};

}

OBJC_IMPLEMENT_CLASS(SearchTestScreen)

TEST_F(SearchDisplayTest, LayoutConnectsTheControllerTheBarAndTheResultsTable)
{
    UISearchBar* bar = search->searchBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(screen->tableView()->tableHeaderView(), bar);
    // The screen hears of the search through the controller, and is not the bar's delegate itself.
    EXPECT_EQ(bar->delegate(), search) << "the bar answers to its search display controller";
    EXPECT_EQ(search->searchContentsController(), screen.get());
    EXPECT_EQ(search->delegate(), screen.get());
    EXPECT_EQ(search->searchResultsTableView()->dataSource(), screen.get());
    EXPECT_EQ(search->searchResultsTableView()->delegate(), screen.get());
    EXPECT_FALSE(search->isActive());
    EXPECT_FALSE(search->isShowingResults());

    // Read through the runtime, as an app reaches it.
    EXPECT_EQ(msgSend<Ref<NSObject>>(screen.get(), "searchDisplayController"_sel).get(), search);
    EXPECT_EQ(msgSend<Ref<NSObject>>(search, "searchResultsTableView"_sel).get(), search->searchResultsTableView());
    EXPECT_EQ(msgSend<Ref<NSObject>>(search, "searchBar"_sel).get(), bar);
    Ref<NSObject> active = search->valueForKey("active");
    ASSERT_TRUE(objc_cast<NSNumber>(active.get()));
    EXPECT_FALSE(objc_cast<NSNumber>(active.get())->boolValue());
}

TEST_F(SearchDisplayTest, TypingReloadsTheResultsShownOverTheContent)
{
    UISearchBar* bar = search->searchBar();
    search->setActive(true);
    EXPECT_TRUE(search->isActive());
    EXPECT_EQ(screen->events, (std::vector<std::string> { "willBegin", "didBegin" }));
    EXPECT_TRUE(bar->searchField()->isFirstResponder());
    EXPECT_TRUE(bar->showsCancelButton());
    // SetUp left the offset at the bar's height, 44, so a zero here shows that beginning the
    // search moved the table.
    EXPECT_EQ(screen->tableView()->contentOffset().y, 0) << "the hidden bar scrolls into view";
    EXPECT_FALSE(screen->tableView()->isScrollEnabled());
    ASSERT_NE(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_FALSE(search->isShowingResults()) << "no results before there is text";

    tapKey("e");
    EXPECT_EQ(screen->searchStrings, (std::vector<std::string> { "e" }));
    ASSERT_TRUE(search->isShowingResults());
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Eridanus" }));
    // Leaves the text empty. The screen is still asked, with "", and matches all its names, so it
    // is the empty text and not an empty list that hides the results.
    tapKey("Delete-Key");
    EXPECT_FALSE(search->isShowingResults()) << "an emptied search shows the content again";
    for (const char* key : { "d", "r" })
        tapKey(key);
    // The "" comes from the delete key; "d" and "dr" show that a question is asked for each change
    // and carries the whole text.
    EXPECT_EQ(screen->searchStrings, (std::vector<std::string> { "e", "", "d", "dr" }));
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Draco" }));

    // The results cover the content below the bar, and take its touches.
    UITableView* results = search->searchResultsTableView();
    // The frames are compared in window coordinates, because the views need not share a parent. By
    // the layout's numbers the bar spans 20 to 64, so the results should run from 64 down to the
    // table's end at 568.
    CGRect barFrame = bar->convertRectToView(bar->bounds(), window.get());
    CGRect resultsFrame = results->convertRectToView(results->bounds(), window.get());
    EXPECT_EQ(resultsFrame.origin.y, CGRectGetMaxY(barFrame));
    EXPECT_EQ(CGRectGetMaxY(resultsFrame), CGRectGetMaxY(screen->tableView()->convertRectToView(screen->tableView()->bounds(), window.get())));
    UITableViewCell* first = results->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(0, 0).get());
    ASSERT_TRUE(first);
    CGPoint onFirst = windowPoint(first, { 40, CGRectGetMidY(first->bounds()) });
    // Checked before the tap, so that a results table lying beneath the content is told apart from
    // a selection that went wrong.
    EXPECT_TRUE(window->hitTest(onFirst, nullptr)->isDescendantOfView(results));
    tap(window.get(), onFirst);
    EXPECT_EQ(screen->chosen, (std::vector<std::string> { "Draco" }));

    // Search hides the keyboard and keeps the results.
    tapKey("Return-Key");
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_TRUE(search->isActive());
    EXPECT_TRUE(search->isShowingResults());
}

TEST_F(SearchDisplayTest, TappingTheBarBeginsAndCancelEndsTheSearch)
{
    UISearchBar* bar = search->searchBar();
    // SetUp hid the bar above the first row; it has to be back in view for the tap to reach its
    // field.
    screen->tableView()->setContentOffset(CGPointZero);
    window->layoutIfNeeded();
    UITextField* field = bar->searchField();
    tap(window.get(), windowPoint(field, { 20, CGRectGetMidY(field->bounds()) }));
    EXPECT_TRUE(search->isActive());
    tapKey("g");
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Gemini" }));

    // Beginning the search showed the Cancel button, which needs a frame before it can be tapped.
    bar->layoutIfNeeded();
    UIView* cancel = nullptr;
    for (auto& subview : bar->subviewList()) {
        // A hidden Cancel button is passed over, as a tap could not reach it.
        if (auto* button = objc_cast<UIButton>(subview.get()); button && !button->isHidden() && text(button->currentTitle()) == "Cancel")
            cancel = button;
    }
    ASSERT_TRUE(cancel);
    tap(window.get(), windowPoint(cancel, { CGRectGetMidX(cancel->bounds()), CGRectGetMidY(cancel->bounds()) }));
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(screen->events, (std::vector<std::string> { "willBegin", "didBegin", "willEnd", "didEnd" }));
    EXPECT_EQ(text(bar->text()), "");
    EXPECT_FALSE(search->isShowingResults());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_TRUE(screen->tableView()->isScrollEnabled());
    EXPECT_EQ(screen->searchStrings, (std::vector<std::string> { "g" })) << "clearing on cancel asks nothing";

    // Outside a search, text set on the bar asks nothing either.
    bar->setText(NSString::create("Leo").get());
    // Still just the "g" typed during the search.
    EXPECT_EQ(screen->searchStrings.size(), 1u);
    EXPECT_FALSE(search->isShowingResults());
}

TEST_F(SearchDisplayTest, ADelegateAnsweringNoKeepsTheShownResults)
{
    search->setActive(true);
    tapKey("a");
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Andromeda" }));
    screen->allowReload = false;
    // With reloading refused, the screen returns before clearing searched, so "Andromeda" outlasts
    // both the emptied field and the "c" typed next.
    tapKey("Delete-Key");
    tapKey("c");
    EXPECT_EQ(screen->searchStrings.back(), "c");
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Andromeda" })) << "not reloaded";
    screen->allowReload = true;
    // Adds to the "c" already in the field, so the search is "ca" and finds "Cassiopeia", not
    // "Andromeda".
    tapKey("a");
    EXPECT_EQ(shownResults(), (std::vector<std::string> { "Cassiopeia" }));
}

using SearchDisplayLayout = UIKitTest;

TEST_F(SearchDisplayLayout, FaultsAreReported)
{
    struct Case {
        const char* name;
        const char* text;
        bool ownerIsController;
        // A part of the expected message, not the whole of it, so the wording around it may
        // change.
        const char* reason;
    };
    const Case cases[] = {
        { "not on a search bar", R"({"view": {"class": "UIView", "searchDisplayController": {}}})", true, "only search bars" },
        { "owner not a controller", R"({"view": {"class": "UISearchBar", "searchDisplayController": {}}})", false, "must be a view controller" },
        { "not an object", R"({"view": {"class": "UISearchBar", "searchDisplayController": 1}})", true, "wrong kind of value" },
        { "unknown key", R"({"view": {"class": "UISearchBar", "searchDisplayController": {"connect": ["bogus"]}}})", true, "connect.bogus" },
        { "header on a plain view", R"({"view": {"class": "UIView", "tableHeaderView": {}}})", true, "only tables" },
        { "header not a view", R"({"view": {"class": "UITableView", "tableHeaderView": {"class": "NSString"}}})", true, "not a view class" },
    };
    for (const Case& c : cases) {
        // Both branches are converted to Ref<NSObject>, because the conditional operator needs a
        // common type. The string stands in as an owner that is not a view controller.
        Ref<NSObject> owner = c.ownerIsController ? Ref<NSObject>(make<SearchTestScreen>()) : Ref<NSObject>(NSString::create("not a controller"));
        Ref<NSError> error;
        Ref<UIView> view;
        // A faulty layout must come back as a null view with the error filled in, and not as an
        // exception.
        EXPECT_NO_THROW(view = UILayoutLoader::loadLayout(c.text, owner.get(), &error)) << c.name;
        EXPECT_FALSE(view) << c.name;
        // Fatal, because the next line reads through error.
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->localizedDescription().find(c.reason), std::string::npos) << c.name << ": " << error->localizedDescription();
    }
}
