/*
 * Drives toolbars, tab bars and navigation bars in a test window with simulated touches, then
 * checks their views, titles, frames, pixels and outgoing messages. Items describe what a bar
 * shows, and the tests reach the views made for them through key-value coding. BarsTestOwner
 * serves as action target and delegate and writes each message into its journal, so a test can
 * compare the exact order of calls. Several tests call layoutIfNeeded() before they read frames or
 * aim touches, since both depend on views that have been laid out.
 */
#include "ControlEventTestSupport.h"
#include "ControlRenderTestSupport.h"

#include "Class.h"
#include "MessageSend.h"
#include "Runtime.h"
#include "UIBarButtonItem.h"
#include "UILayoutLoader.h"
#include "UINavigationBar.h"
#include "UINavigationButton.h"
#include "UINavigationItem.h"
#include "UINavigationItemButtonView.h"
#include "UINavigationItemView.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIToolbar.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

// Keeps what the bars tell it, in order.
class BarsTestOwner : public NSObject {
    OBJC_CLASS(BarsTestOwner, NSObject)
public:
    // The cast result is used unchecked, so the sender has to be a UIBarButtonItem.
    void clicked(NSObject* item) { journal.push_back("clicked " + objc_cast<UIBarButtonItem>(item)->title()); }
    void didSelect(NSObject* bar, NSObject* item)
    {
        journal.push_back("selected " + objc_cast<UITabBarItem>(item)->title());
        // Taken during the call, because afterwards the test could not tell whether the bar had
        // selected the item before or after telling its delegate.
        selectedAtCall = objc_cast<UITabBar>(bar)->selectedItem() == item;
    }
    void hooked(NSObject* bar, NSObject* item)
    {
        journal.push_back("hooked");
        // Works only while the two methods are exchanged: this selector then leads to didSelect(),
        // so the call goes on to the usual handler. Without the exchange it would lead back here
        // and recurse without end.
        msgSend(this, "hooked:didSelectItem:"_sel, bar, item);
    }
    std::vector<std::string> journal;
    bool selectedAtCall = false;

    static void describe(objc::ClassBuilder<BarsTestOwner>& b)
    {
        // Registers the methods under selector names, which is how actions, msgSend() and the
        // method exchange find them.
        b.method<&BarsTestOwner::clicked>("barButtonClicked:");
        b.method<&BarsTestOwner::didSelect>("tabBar:didSelectItem:");
        b.method<&BarsTestOwner::hooked>("hooked:didSelectItem:");
    }
};
OBJC_IMPLEMENT_CLASS(BarsTestOwner)

CGPoint centre(UIView* view, UIView* root)
{
    // Takes the middle of the bounds, not of the frame, because the conversion starts from the
    // view's own coordinates.
    return view->convertPointToView({ CGRectGetMidX(view->bounds()), CGRectGetMidY(view->bounds()) }, root);
}

UIView* viewOf(NSObject* item)
{
    // The Ref goes away on return, so the plain pointer is good only while something else, such as
    // the bar, keeps the view. An item without a view gives null.
    Ref<NSObject> view = item->valueForKey("_view");
    return objc_cast<UIView>(view.get());
}

// The labels below a view, depth first.
std::vector<UILabel*> labelsIn(UIView* root)
{
    std::vector<UILabel*> found;
    for (auto& view : root->subviewList()) {
        if (auto* label = objc_cast<UILabel>(view.get()))
            found.push_back(label);
        // A label is added before the labels beneath it, and siblings keep their subview order.
        // The root itself is not tested, so passing a label finds only what is inside it.
        auto below = labelsIn(view.get());
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

std::string textOf(UILabel* label)
{
    return label && label->text() ? label->text()->UTF8String() : std::string("<none>");
}

class BarsTest : public UIKitTest {
protected:
    // Each test gets a new fixture and so starts with an empty journal.
    Ref<BarsTestOwner> owner = make<BarsTestOwner>();
};

TEST_F(BarsTest, ToolbarItemsFireTheirActionsOnTouchUp)
{
    auto toolbar = make<UIToolbar>(CGRectMake(0, 524, 320, 44));
    window->addSubview(toolbar.get());
    auto flexible = make<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr);
    auto fixed = make<UIBarButtonItem>(UIBarButtonSystemItemFixedSpace, nullptr, nullptr);
    fixed->setWidth(20);
    auto first = make<UIBarButtonItem>("Item 1", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel);
    auto done = make<UIBarButtonItem>(UIBarButtonSystemItemDone, owner.get(), "barButtonClicked:"_sel);
    auto off = make<UIBarButtonItem>("Off", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel);
    off->setEnabled(false);
    // The order matters for the checks below: the flexible space comes before Done, and the fixed
    // one sits between Done and Off.
    toolbar->setItems({ first, flexible, done, fixed, off });
    window->layoutIfNeeded();

    Class* buttonClass = NSClassFromString("UIToolbarButton");
    ASSERT_TRUE(buttonClass);
    EXPECT_EQ(viewOf(flexible.get()), nullptr) << "spaces have no view";
    EXPECT_EQ(viewOf(fixed.get()), nullptr);
    for (auto* item : { first.get(), done.get(), off.get() }) {
        UIView* view = viewOf(item);
        ASSERT_TRUE(view) << item->title();
        EXPECT_TRUE(view->isKindOfClass(buttonClass));
        EXPECT_EQ(view->superview(), toolbar.get());
    }
    // The array holds all five items, the two spaces included, although only three of them have
    // views.
    Ref<NSObject> listed = toolbar->valueForKey("items");
    EXPECT_EQ(objc_cast<NSArray>(listed.get())->count(), 5u);

    // The flexible space pushes the rest to the right edge, the fixed one keeps its width.
    CGRect doneFrame = viewOf(done.get())->frame(), offFrame = viewOf(off.get())->frame();
    // The bar is 320 wide, so the last button ends 8 short of the right edge. The gap between Done
    // and Off is exactly the fixed width of 20, with no extra spacing.
    EXPECT_NEAR(CGRectGetMaxX(offFrame), 312, 0.5);
    EXPECT_NEAR(offFrame.origin.x - CGRectGetMaxX(doneFrame), 20, 0.5);

    // The touch is split into down and up so that the journal can be checked in between; tap()
    // below does both at once.
    Finger finger(window.get(), centre(viewOf(first.get()), window.get()));
    EXPECT_TRUE(owner->journal.empty()) << "nothing until the finger lifts";
    finger.lift(centre(viewOf(first.get()), window.get()));
    tap(window.get(), centre(viewOf(done.get()), window.get()));
    tap(window.get(), centre(viewOf(off.get()), window.get()));
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "clicked Item 1", "clicked Done" })) << "a disabled item sends nothing";

    // Only Done stays, so the bar has to take the view away from each dropped item and not just
    // remove it from the screen.
    toolbar->setItems({ done });
    EXPECT_EQ(viewOf(first.get()), nullptr) << "an item the bar no longer shows has no view";
}

TEST_F(BarsTest, TabBarSelectsOnTapAndTellsItsDelegateThroughTheRuntime)
{
    auto bar = make<UITabBar>(CGRectMake(0, 519, 320, 49));
    window->addSubview(bar.get());
    std::vector<Ref<UITabBarItem>> items { make<UITabBarItem>(UITabBarSystemItemFavorites, 1), make<UITabBarItem>(UITabBarSystemItemMore, 2),
        make<UITabBarItem>("Item 3", 3) };
    items[2]->setBadgeValue("4");
    bar->setItems(items);
    // Sets the delegate by selector, as runtime callers do, and the next check reads it back
    // through the C++ getter.
    msgSend(bar.get(), "setDelegate:"_sel, static_cast<NSObject*>(owner.get()));
    EXPECT_EQ(bar->delegate(), owner.get());
    window->layoutIfNeeded();

    Class* buttonClass = NSClassFromString("UITabBarButton");
    ASSERT_TRUE(buttonClass);
    for (auto& item : items)
        EXPECT_TRUE(viewOf(item.get())->isKindOfClass(buttonClass));
    EXPECT_EQ(bar->selectedItem(), nullptr);
    EXPECT_EQ(objc_cast<NSString>(items[2]->valueForKey("badgeValue").get())->UTF8String(), std::string("4"));

    tap(window.get(), centre(viewOf(items[1].get()), window.get()));
    EXPECT_EQ(bar->selectedItem(), items[1].get());
    EXPECT_TRUE(owner->selectedAtCall) << "the bar selects before it tells";
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "selected More" }));

    // An exchange on the delegate's class sees the call.
    Ref<NSError> error;
    // After the exchange the bar's "tabBar:didSelectItem:" lands in hooked(), which forwards to
    // didSelect(). The journal therefore gains "hooked" first and "selected Favorites" second.
    ASSERT_TRUE(exchangeInstanceMethods(BarsTestOwner::staticClass(), "tabBar:didSelectItem:"_sel, "hooked:didSelectItem:"_sel, &error));
    tap(window.get(), centre(viewOf(items[0].get()), window.get()));
    // Exchanging the same pair again restores the class. The change belongs to the class and not
    // to this owner, so it would otherwise reach later tests too.
    EXPECT_TRUE(exchangeInstanceMethods(BarsTestOwner::staticClass(), "tabBar:didSelectItem:"_sel, "hooked:didSelectItem:"_sel, &error));
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "selected More", "hooked", "selected Favorites" }));

    owner->journal.clear();
    bar->setSelectedItem(items[2].get());
    EXPECT_TRUE(owner->journal.empty()) << "selecting in code tells nobody";
    // The bar does not hold this item, so the selection has to stay on the third tab and not
    // become null.
    bar->setSelectedItem(make<UITabBarItem>("Stranger", 9).get());
    EXPECT_EQ(bar->selectedItem(), items[2].get()) << "an item of another bar is ignored";
}

TEST_F(BarsTest, BackButtonIsTheBackItemsPrivateView)
{
    auto bar = make<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    window->addSubview(bar.get());
    auto rootItem = make<UINavigationItem>("Root");
    auto detailItem = make<UINavigationItem>("Detail");
    bar->pushNavigationItem(rootItem.get(), false);
    // With one item there is nothing to go back to, so no back button exists yet.
    EXPECT_EQ(rootItem->valueForKey("_backButtonView"), nullptr);
    bar->pushNavigationItem(detailItem.get(), false);
    EXPECT_EQ(bar->backItem(), rootItem.get());

    // The button belongs to the item one goes back to, not to the one on top. The item and the bar
    // must give the same view under this key.
    Ref<NSObject> back = rootItem->valueForKey("_backButtonView");
    ASSERT_TRUE(back);
    EXPECT_EQ(back.get(), bar->valueForKey("_backButtonView").get());
    CGPoint point = centre(objc_cast<UIView>(back.get()), window.get());
    // The touch is sent by hand in two steps, because "pressed" can only be seen between them. The
    // second send, with the phase set to ended at the same point, pops the top item.
    Ref<UITouch> touch = makeTouch(window.get(), point);
    send({ touch.get() });
    EXPECT_TRUE(objc_cast<NSNumber>(back->valueForKey("pressed").get())->boolValue()) << "pressed while the finger is down";
    move(touch.get(), point, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_EQ(bar->topItem(), rootItem.get());
    EXPECT_EQ(rootItem->valueForKey("_backButtonView"), nullptr) << "the root shows no back button";
}

TEST_F(BarsTest, LayoutsBuildBarsWithTheirItems)
{
    // The JSON names actions but no target; the owner passed to the loader receives them.
    // "connect" makes that same owner the tab bar's delegate. System number 5 has to give a space,
    // and 0 an item titled "Done".
    const char* layout = R"({"view": {"frame": [0, 0, 320, 568], "subviews": [
        {"class": "UIToolbar", "frame": [0, 0, 320, 44], "items": [
            {"title": "Item 1", "action": "barButtonClicked:"}, {"system": 5}, {"system": 0, "action": "barButtonClicked:", "tag": 7}]},
        {"class": "UITabBar", "frame": [0, 100, 320, 49], "connect": ["delegate"], "items": [
            {"title": "Favorites", "tag": 1}, {"title": "More", "tag": 2, "selected": true, "badgeValue": "2"}]}
    ]}})";
    Ref<NSError> error;
    Ref<UIView> root = UILayoutLoader::loadLayout(layout, owner.get(), &error);
    ASSERT_TRUE(root) << (error ? error->localizedDescription() : "");
    window->addSubview(root.get());
    window->layoutIfNeeded();
    // These are plain pointers into the tree and stay good because root holds the subviews.
    auto* toolbar = objc_cast<UIToolbar>(root->subviewList()[0].get());
    auto* tabBar = objc_cast<UITabBar>(root->subviewList()[1].get());
    ASSERT_EQ(toolbar->itemList().size(), 3u);
    EXPECT_TRUE(toolbar->itemList()[1]->isSpace());
    EXPECT_EQ(toolbar->itemList()[2]->tag(), 7);
    EXPECT_EQ(tabBar->delegate(), owner.get());
    EXPECT_EQ(tabBar->selectedItem()->title(), "More");

    tap(window.get(), centre(viewOf(toolbar->itemList()[2].get()), window.get()));
    // "More" starts out selected, so tapping the first tab is a real change and reaches the
    // delegate.
    tap(window.get(), centre(viewOf(tabBar->itemList()[0].get()), window.get()));
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "clicked Done", "selected Favorites" }));

    // Each of these layouts must yield null: items on a plain view, an unknown system number, a
    // title that is not a string, and a delegate connection on a plain view with no owner.
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIView", "items": []}})", nullptr, &error));
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIToolbar", "items": [{"system": 99}]}})", nullptr, &error));
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIToolbar", "items": [{"title": 3}]}})", nullptr, &error));
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UIView", "connect": ["delegate"]}})", nullptr, &error));
}

TEST_F(BarsTest, ScreenshotShowsTitlesAndTheSelectedTab)
{
    // On white, neither the tint nor the badge's red can come from the background.
    window->setBackgroundColor(UIColor::whiteColor().get());
    auto toolbar = make<UIToolbar>(CGRectMake(0, 100, 320, 44));
    window->addSubview(toolbar.get());
    toolbar->setItems({ make<UIBarButtonItem>("Item 1", UIBarButtonItemStylePlain, nullptr, nullptr),
        make<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr),
        make<UIBarButtonItem>("Item 2", UIBarButtonItemStylePlain, nullptr, nullptr) });
    auto bar = make<UITabBar>(CGRectMake(0, 519, 320, 49));
    window->addSubview(bar.get());
    std::vector<Ref<UITabBarItem>> items { make<UITabBarItem>("Favorites", 1), make<UITabBarItem>("More", 2) };
    items[1]->setBadgeValue("3");
    bar->setItems(items);
    bar->setSelectedItem(items[0].get());

    // Taken after both bars are filled and the first tab is selected, since the checks below read
    // this one picture.
    Picture picture(window.get(), "bars");
    // Each toolbar title shows in the tint inside its button.
    for (size_t i : { 0u, 2u }) {
        UIView* view = toolbar->itemList()[i]->view();
        bool inked = false;
        // Scans one row at half the bar's height of 44 until it meets a tinted pixel, as a single
        // sample could fall between two letters. The outer 4 points on each side are left out.
        for (CGFloat x = 4; x < view->bounds().size.width - 4 && !inked; ++x)
            inked = isTint(picture.at(view, { x, 22 }, window.get()));
        EXPECT_TRUE(inked) << i;
    }
    // The selected tab's mark is filled with the tint, the other's only outlined.
    EXPECT_TRUE(isTint(picture.at(items[0]->view(), { 80, 16 }, window.get())));
    EXPECT_FALSE(isTint(picture.at(items[1]->view(), { 80, 16 }, window.get())));
    // The badge sits right of the middle, near the top. Loose limits accept any strong red and
    // still rule out white, whose green is 255.
    uint32_t badge = picture.at(items[1]->view(), { 98, 4 }, window.get());
    EXPECT_GT(red(badge), 200);
    EXPECT_LT(green(badge), 100);
}

// Each title shows in a label inside its view, and follows its item.
TEST_F(BarsTest, BarItemTitlesAreLabelsInsideTheirViews)
{
    auto toolbar = make<UIToolbar>(CGRectMake(0, 100, 320, 44));
    window->addSubview(toolbar.get());
    auto item = make<UIBarButtonItem>("Item 1", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel);
    toolbar->setItems({ item, make<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr),
                          make<UIBarButtonItem>(UIBarButtonSystemItemDone, nullptr, nullptr) });
    auto tabBar = make<UITabBar>(CGRectMake(0, 519, 320, 49));
    window->addSubview(tabBar.get());
    std::vector<Ref<UITabBarItem>> tabs { make<UITabBarItem>("Favorites", 1), make<UITabBarItem>("More", 2) };
    tabBar->setItems(tabs);
    window->layoutIfNeeded();

    std::vector<UILabel*> labels = labelsIn(toolbar.get());
    // Three items give two labels, because the space has none.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(textOf(labels[0]), "Item 1");
    EXPECT_EQ(textOf(labels[1]), "Done");
    EXPECT_EQ(labels[0]->superview(), viewOf(item.get()));
    EXPECT_FALSE(labels[0]->isUserInteractionEnabled()) << "a touch on the title belongs to the item's view";
    // With interaction off, the hit test passes over the label and returns the view that handles
    // the touch.
    EXPECT_EQ(window->hitTest(centre(labels[0], window.get()), nullptr), viewOf(item.get()));
    // The fitting size for zero is the width the text needs, so a narrower label would cut the
    // title.
    EXPECT_GE(labels[0]->frame().size.width, labels[0]->sizeThatFits(CGSizeZero).width) << "the whole title";

    item->setTitle("Renamed");
    window->layoutIfNeeded();
    EXPECT_EQ(textOf(labelsIn(toolbar.get())[0]), "Renamed");
    // Uses the label found before the renaming, so the toolbar has to update that label and not
    // replace it.
    EXPECT_GE(labels[0]->frame().size.width, labels[0]->sizeThatFits(CGSizeZero).width);
    tap(window.get(), centre(labels[0], window.get()));
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "clicked Renamed" }));

    labels = labelsIn(tabBar.get());
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(textOf(labels[0]), "Favorites");
    EXPECT_EQ(labels[1]->superview(), viewOf(tabs[1].get()));
    // No layout call follows, so the title colours have to change with the selection itself.
    tabBar->setSelectedItem(tabs[1].get());
    Ref<UIColor> tint = UIColor::colorWithRed(0, 0.478, 1, 1);
    EXPECT_TRUE(labels[1]->textColor()->isEqual(tint.get())) << "the selected tab's title in the tint";
    EXPECT_FALSE(labels[0]->textColor()->isEqual(tint.get()));
}

TEST_F(BarsTest, NavigationBarButtonsAreButtonsAndTitlesAreLabels)
{
    auto bar = make<UINavigationBar>(CGRectMake(0, 20, 320, 44));
    window->addSubview(bar.get());
    auto root = make<UINavigationItem>("Vitrello");
    // Belongs to the lower item, so "About" must not turn up among the bar's texts while the
    // detail item is on top.
    root->setRightBarButtonItem(make<UIBarButtonItem>("About", UIBarButtonItemStyleBordered, owner.get(), "barButtonClicked:"_sel).get());
    auto detail = make<UINavigationItem>("UITableView");
    auto edit = make<UIBarButtonItem>("Edit", UIBarButtonItemStyleBordered, owner.get(), "barButtonClicked:"_sel);
    detail->setRightBarButtonItem(edit.get());
    // The last item becomes the top one, and the one before it supplies the back button's text.
    bar->setItems({ root, detail }, false);
    window->layoutIfNeeded();

    auto* button = objc_cast<UIButton>(viewOf(edit.get()));
    ASSERT_NE(button, nullptr) << "a bar button is a button";
    EXPECT_TRUE(button->isKindOfClass(NSClassFromString("UINavigationButton")));
    EXPECT_EQ(textOf(button->titleLabel()), "Edit");
    EXPECT_EQ(objc_cast<NSString>(button->valueForKey("currentTitle").get())->UTF8String(), std::string("Edit"));
    EXPECT_EQ(window->hitTest(centre(button->titleLabel(), window.get()), nullptr), button);

    // The back button and the title show their texts in labels.
    ASSERT_NE(bar->backButtonView(), nullptr);
    EXPECT_EQ(textOf(bar->backButtonView()->titleLabel()), "Vitrello");
    auto* title = objc_cast<UINavigationItemView>(bar->titleView());
    ASSERT_NE(title, nullptr);
    std::vector<UILabel*> labels = labelsIn(bar.get());
    std::vector<std::string> texts;
    for (UILabel* label : labels)
        texts.push_back(textOf(label));
    // The order is that of the subviews: title, back button, right button.
    EXPECT_EQ(texts, (std::vector<std::string> { "UITableView", "Vitrello", "Edit" }));

    // The whole title between the back button and "Edit", as near the middle as it fits.
    UILabel* titleLabel = title->titleLabel();
    // Brought into the bar's coordinates, as the frames of the two buttons are, so that the edges
    // can be compared.
    CGRect shown = titleLabel->convertRectToView(titleLabel->bounds(), bar.get());
    EXPECT_GE(shown.size.width, titleLabel->sizeThatFits(CGSizeZero).width);
    EXPECT_GE(shown.origin.x, CGRectGetMaxX(bar->backButtonView()->frame()));
    EXPECT_LE(CGRectGetMaxX(shown), button->frame().origin.x);
    // Making room for the title must not squeeze the back button below the width it asks for.
    EXPECT_GE(bar->backButtonView()->frame().size.width, bar->backButtonView()->preferredWidth());

    // A short title stays in the middle of the bar.
    detail->setTitle("Detail");
    window->layoutIfNeeded();
    CGRect middle = bar->titleView()->frame();
    // 160 is half of the bar's 320, so the unequal buttons on either side must not shift a title
    // that fits.
    EXPECT_NEAR(CGRectGetMidX(middle), 160, 0.5);
    // One too long for the room is cut to it.
    detail->setTitle("A title far too long for the room a phone's bar has");
    window->layoutIfNeeded();
    CGRect cut = bar->titleView()->frame();
    // A cut title uses all the room there is, from one side margin after the back button to one
    // before "Edit".
    EXPECT_NEAR(cut.origin.x, CGRectGetMaxX(bar->backButtonView()->frame()) + UINavigationBar::sideMargin, 0.5);
    EXPECT_NEAR(CGRectGetMaxX(cut), viewOf(edit.get())->frame().origin.x - UINavigationBar::sideMargin, 0.5);

    // The button follows its item, and sends its action on a tap of its title.
    edit->setTitle("Done");
    edit->setStyle(UIBarButtonItemStyleDone);
    window->layoutIfNeeded();
    // The bar lays its item views out anew on a change of title.
    button = objc_cast<UIButton>(viewOf(edit.get()));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(textOf(button->titleLabel()), "Done");
    EXPECT_GE(button->titleLabel()->frame().size.width, button->titleLabel()->sizeThatFits(CGSizeZero).width);
    tap(window.get(), centre(button, window.get()));
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "clicked Done" }));
    edit->setEnabled(false);
    // Unlike the change of title, disabling is checked on the button already fetched, so it has to
    // reach the existing view at once.
    EXPECT_FALSE(button->isEnabled());
    tap(window.get(), centre(button, window.get()));
    // The one entry is the earlier "clicked Done"; the second tap adds nothing.
    EXPECT_EQ(owner->journal.size(), 1u) << "a disabled item sends nothing";
}

}
