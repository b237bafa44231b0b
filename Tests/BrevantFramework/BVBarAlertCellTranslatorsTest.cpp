/*
 * Taps navigation bars, alerts and table cells, checks the commands recorded from those taps, and
 * replays them to see that the same thing happens again. The peer is both the alert delegate and
 * the target of the bar buttons, so its lists show what an app would have heard from the live tap
 * and from the replay. Where a tap changes the screen by going back, closing an alert or deleting
 * a row, the test restores the starting state before it replays.
 */
#include "BVTranslatorTestSupport.h"

#include "ClassBuilder.h"
#include "NSIndexPath.h"
#include "TestDataSources.h"
#include "UIAlertControllerActionView.h"
#include "UIAlertView.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UINavigationItemButtonView.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITableViewCellDeleteConfirmationButton.h"
#include "UITableViewCellDeleteConfirmationControl.h"
#include "UITableViewCellEditControl.h"

#include <gtest/gtest.h>

using namespace bv_translator_test;

namespace {

// Hears an alert's clicks and its bar buttons' actions.
class BarAlertCellTestPeer : public NSObject {
    OBJC_CLASS(BarAlertCellTestPeer, NSObject)
public:
    // Indexes in the order they were heard, so a replay that works adds a second entry equal to
    // the first.
    std::vector<NSInteger> clicked;
    std::vector<std::string> barButtons;

    void click(NSObject*, NSInteger index) { clicked.push_back(index); }
    // The sender is the bar button item and not the button view that shows it, so the title can be
    // read from it directly.
    void barButton(NSObject* item) { barButtons.push_back(objc_cast<UIBarButtonItem>(item)->title()); }
    static void describe(objc::ClassBuilder<BarAlertCellTestPeer>& b)
    {
        b.adoptsProtocol("UIAlertViewDelegate");
        b.method<&BarAlertCellTestPeer::click>("alertView:clickedButtonAtIndex:");
        b.method<&BarAlertCellTestPeer::barButton>("barButton:");
    }
};

}

OBJC_IMPLEMENT_CLASS(BarAlertCellTestPeer)

namespace {

// Searches depth first and returns the first match. The root itself is not tested, and the result
// is null when nothing below it matches.
UIView* subviewOfClass(UIView* root, const char* name)
{
    Class* cls = NSClassFromString(name);
    for (auto& view : root->subviewList()) {
        // The class is looked up by name and is null if no such class is registered; the check
        // then makes the search end without a match.
        if (cls && view->isKindOfClass(cls))
            return view.get();
        if (UIView* found = subviewOfClass(view.get(), name))
            return found;
    }
    return nullptr;
}

class BarAlertCellTranslatorsTest : public TranslatorTest {
protected:
    Ref<BarAlertCellTestPeer> peer = make<BarAlertCellTestPeer>();
    // One section of rows that can be deleted.
    Ref<test_doubles::TestEditableTableSource> source = make<test_doubles::TestEditableTableSource>();
};

TEST_F(BarAlertCellTranslatorsTest, TheBackButtonRecordsACentreLeftTapAndTheTitleNothing)
{
    auto bar = add<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    // Two items are needed for the bar to show a back button. The layout call builds the views
    // before a test asks for them, and the lambda is used again to undo the step back.
    auto pushed = [&bar] {
        bar->setItems({ make<UINavigationItem>("Root"), make<UINavigationItem>("Detail") }, false);
        bar->layoutIfNeeded();
    };
    pushed();
    // The title comes first, while both items are still there: tapping it must neither record a
    // command nor go back.
    tapView(bar->titleView());
    EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());
    EXPECT_EQ(bar->items()->count(), 2u);

    ASSERT_NE(bar->backButtonView(), nullptr);
    tapView(bar->backButtonView());
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap" }));
    // The tap is recorded on the bar and not on the back button's own view, so the position in
    // tapType has to carry the replay to the left side. The default of -1 makes a missing tapType
    // fail the check.
    EXPECT_EQ(recorded[0].params.value("tapType", -1), 2);
    EXPECT_EQ(recorded[0].element->query()->view().get(), bar.get()) << "recorded on the bar";
    EXPECT_EQ(bar->items()->count(), 1u);

    // The live tap left one item on the bar, so the second is put back for the replay to remove.
    pushed();
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_EQ(bar->items()->count(), 1u) << "the replay went back";
}

// A bar button is a button: its tap records a button tap named by its title,
// and a tap on its title label is the same tap.
TEST_F(BarAlertCellTranslatorsTest, ANavigationBarButtonRecordsATapByItsTitle)
{
    auto bar = add<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    auto item = make<UINavigationItem>("Root");
    auto left = make<UIBarButtonItem>("Edit", UIBarButtonItemStyleBordered, peer.get(), "barButton:"_sel);
    auto right = make<UIBarButtonItem>("About", UIBarButtonItemStyleBordered, peer.get(), "barButton:"_sel);
    item->setLeftBarButtonItem(left.get());
    item->setRightBarButtonItem(right.get());
    bar->setItems({ item }, false);
    bar->layoutIfNeeded();
    auto* about = objc_cast<UIButton>(right->view());
    ASSERT_NE(about, nullptr);

    // Taps the label inside the button; the recorded query below must still name the button.
    tapView(about->titleLabel());
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap" }));
    EXPECT_EQ(peer->barButtons, (std::vector<std::string> { "About" }));
    EXPECT_EQ(recorded[0].params.value("tapType", -1), 0);
    const nlohmann::json& query = recorded[0].params["query"];
    // One query step is enough: the class together with the current title tells this button from
    // the Edit button on the same bar.
    ASSERT_EQ(query.size(), 1u) << query.dump();
    EXPECT_EQ(query[0].value("class", ""), "UINavigationButton") << query.dump();
    EXPECT_EQ(query[0]["properties"].value("currentTitle", ""), "About") << query.dump();
    // The peer is the one target that should remain. An action left on the button by the recording
    // would raise the count to 2.
    EXPECT_EQ(about->allTargets()->count(), 1u) << "the translator's actions are gone";

    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_EQ(peer->barButtons, (std::vector<std::string> { "About", "About" })) << "the replay tapped the same button";
}

TEST_F(BarAlertCellTranslatorsTest, AnAlertButtonTapRecordsATapAndALiftOutsideNothing)
{
    auto show = [this] {
        auto alert = make<UIAlertView>("Title", "Message", peer.get(), "Cancel", std::vector<std::string> { "OK" });
        alert->show();
        return alert;
    };
    auto alert = show();
    ASSERT_EQ(alert->buttonViews().size(), 2u);
    // Cancel is at index 0 and OK at index 1, the same index that the delegate hears further down.
    UIAlertControllerActionView* ok = alert->buttonViews()[1];
    // Presses on OK and lifts 200 points below it, which is outside the button. The alert must
    // stay open, because the next tap uses the same one.
    uikit_test::drag(alert->alertWindow(), centerOf(ok), CGPointMake(centerOf(ok).x, centerOf(ok).y + 200), 4, 0.02);
    EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());
    EXPECT_TRUE(peer->clicked.empty());

    tapView(ok);
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap" }));
    EXPECT_EQ(recorded[0].params.value("tapType", -1), 0);
    EXPECT_EQ(peer->clicked, (std::vector<NSInteger> { 1 }));
    EXPECT_FALSE(alert->isVisible());

    // The first alert has closed, so an equal one is shown for the recorded query to find. The
    // peer then holds {1, 1}.
    auto again = show();
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_EQ(peer->clicked, (std::vector<NSInteger> { 1, 1 }));
    EXPECT_FALSE(again->isVisible());
}

TEST_F(BarAlertCellTranslatorsTest, TheEditControlAndTheDeleteConfirmationRecordTapsThatDeleteAgain)
{
    auto table = add<UITableView>(CGRectMake(0, 20, 320, 440));
    source->items = { { "One", "Two", "Three" } };
    table->setDataSource(source.get());
    // Editing mode is what gives the cells the edit control that is tapped first.
    table->setEditing(true, false);
    table->layoutIfNeeded();
    // Asks the table for the cell each time instead of keeping a pointer, since the cells can
    // change when the table reloads.
    auto cellAt = [&table](NSInteger row) { return table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 0).get()); };

    UIView* minus = subviewOfClass(cellAt(1), "UITableViewCellEditControl");
    ASSERT_NE(minus, nullptr);
    tapView(minus);
    ASSERT_TRUE(cellAt(1)->showingDeleteConfirmation());
    UIView* confirm = subviewOfClass(cellAt(1), "_UITableViewCellDeleteConfirmationControl");
    ASSERT_NE(confirm, nullptr);
    tapView(confirm);
    // The first tap opens the confirmation and the second one deletes, so both are needed to
    // remove the row "Two".
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.tap", "ios.tap" }));
    EXPECT_EQ(source->items[0], (std::vector<std::string> { "One", "Three" }));
    EXPECT_EQ(recorded[0].element->query()->view().get(), minus);

    // The same rows again: the replays delete the same one.
    source->items = { { "One", "Two", "Three" } };
    // The new items do not show until the table reloads; the layout then builds the cells that the
    // replays look for.
    table->reloadData();
    table->layoutIfNeeded();
    // The order matters: the second recording looks for the confirmation that the first one opens.
    for (const Recorded& tap : recorded)
        EXPECT_TRUE(succeeded(replay(tap))) << tap.params.dump();
    EXPECT_EQ(source->items[0], (std::vector<std::string> { "One", "Three" }));
}

}
