/*
 * Drives a search bar in a test window with taps and key presses, and checks what its delegate
 * hears and where the focus lies. The fixture lays the bar out and gives it a recording delegate
 * before a test body runs. Input enters through the inner text field, whose delegate is the bar;
 * the bar then asks or tells its own delegate, and the tests read that record. Some checks call
 * C++ methods while others send selectors or read keys, so both routes into the bar are exercised.
 */
#include "TextInputTestSupport.h"

#include "MessageSend.h"
#include "NSArray.h"
#include "UIButton.h"
#include "UISearchBar.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

class SearchBarTest : public TextInputTest {
protected:
    void SetUp() override
    {
        TextInputTest::SetUp();
        bar = make<UISearchBar>(CGRectMake(0, 20, 320, 44));
        window->addSubview(bar.get());
        // The subviews need their frames now, because centreOf aims taps from view bounds.
        bar->layoutIfNeeded();
        delegate = make<TextInputTestDelegate>();
        bar->setDelegate(delegate.get());
    }

    // Taps are given in window coordinates, so the middle of the view's own bounds is converted
    // from the view to the window, however deep the view is nested.
    CGPoint centreOf(UIView* view) const
    {
        return view->convertPointToView({ CGRectGetMidX(view->bounds()), CGRectGetMidY(view->bounds()) }, window.get());
    }

    Ref<UISearchBar> bar;
    Ref<TextInputTestDelegate> delegate;
};

// Depth-first search that tests the view itself before its children and returns the first match,
// or null when the tree has none. It compares the exact class name, so an instance of a subclass
// does not match.
UIView* firstSubviewOfClass(UIView* view, const char* name)
{
    if (NSStringFromClass(view->isa()) == name)
        return view;
    for (auto& subview : view->subviewList()) {
        if (UIView* found = firstSubviewOfClass(subview.get(), name))
            return found;
    }
    return nullptr;
}

}

TEST_F(SearchBarTest, TypingIntoTheInnerFieldTellsTheBarsDelegate)
{
    auto* inner = objc_cast<UITextField>(firstSubviewOfClass(bar.get(), "UISearchBarTextField"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->delegate(), bar.get()) << "the bar answers its field";
    tap(window.get(), centreOf(inner));
    EXPECT_TRUE(inner->isFirstResponder());
    EXPECT_TRUE(bar->isFirstResponder()) << "the bar is first responder while its field is";
    ASSERT_NE(UIKeyboard::activeKeyboard(), nullptr);
    EXPECT_EQ(delegate->count("searchBarTextDidBeginEditing:"), 1);

    // For a key, the delegate is asked about the new characters alone and then told the whole
    // text, hence "n" in one record and "an" in the other.
    for (const char* key : { "a", "n" })
        tapKey(key);
    EXPECT_EQ(text(bar->text()), "an");
    EXPECT_EQ(delegate->texts, (std::vector<std::string> { "a", "an" }));
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "a", "n" }));

    // The agent asks the inner field's delegate, which is the bar, and the bar asks its own.
    EXPECT_TRUE(msgSend<bool>(inner->delegate(), "textField:shouldChangeCharactersInRange:replacementString:"_sel, static_cast<NSObject*>(inner),
        NSMakeRange(2, 0), NSString::create("x").get()));
    // Asking records the replacement but inserts nothing: the text is still "an" below.
    EXPECT_EQ(delegate->replacements.back(), "x");

    // A refused key must leave both the text and the list of reported texts alone, so texts stays
    // at two entries.
    delegate->allowChanges = false;
    tapKey("d");
    EXPECT_EQ(text(bar->text()), "an");
    EXPECT_EQ(delegate->texts.size(), 2u);

    tapKey("Return-Key");
    EXPECT_EQ(delegate->count("searchBarSearchButtonClicked:"), 1);

    // Text set by the app is announced too; the same text again is not.
    bar->setText(NSString::create("Eri").get());
    // This repeat must add no entry: "a", "an" and a single "Eri" make the three counted below.
    bar->setText(NSString::create("Eri").get());
    EXPECT_EQ(delegate->texts.back(), "Eri");
    EXPECT_EQ(delegate->texts.size(), 3u);
}

TEST_F(SearchBarTest, ButtonsAndScopeBarTellTheDelegate)
{
    bar->setShowsCancelButton(true);
    bar->setShowsBookmarkButton(true);
    bar->setScopeButtonTitles(NSArray::arrayWithObjects({ NSString::create("All"), NSString::create("Stars") }).get());
    bar->setShowsScopeBar(true);
    // The scope bar needs room of its own, so the frame takes the fitted height before layout: 88
    // here against the 44 set by the fixture.
    bar->setFrame(CGRectMake(0, 20, 320, bar->sizeThatFits(CGSizeZero).height));
    EXPECT_EQ(bar->frame().size.height, 88);
    bar->layoutIfNeeded();

    UIView* cancel = nullptr;
    std::vector<UIButton*> scopes;
    // Sorts the direct subviews that are buttons. The bookmark button must not turn up here, or
    // the count of two scopes would fail; it is reached through the field's right view further
    // down. The scope buttons are expected in title order, so scopes[1] stands for index 1,
    // "Stars".
    for (auto& subview : bar->subviewList()) {
        if (auto* button = objc_cast<UIButton>(subview.get())) {
            if (text(button->currentTitle()) == "Cancel")
                cancel = button;
            else
                scopes.push_back(button);
        }
    }
    ASSERT_TRUE(cancel);
    ASSERT_EQ(scopes.size(), 2u);
    tap(window.get(), centreOf(cancel));
    EXPECT_EQ(delegate->count("searchBarCancelButtonClicked:"), 1);
    tap(window.get(), centreOf(scopes[1]));
    EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);
    // The recorded name ends with the new index, so this checks the argument as well as the call.
    EXPECT_EQ(delegate->count("searchBar:selectedScopeButtonIndexDidChange:1"), 1);

    UIView* bookmark = bar->searchField()->rightView();
    ASSERT_TRUE(bookmark);
    tap(window.get(), centreOf(bookmark));
    EXPECT_EQ(delegate->count("searchBarBookmarkButtonClicked:"), 1);

    // Holds a reference for as long as the raw pointer titles is in use.
    Ref<NSObject> held = bar->valueForKey("scopeButtonTitles");
    auto* titles = objc_cast<NSArray>(held.get());
    ASSERT_TRUE(titles);
    EXPECT_EQ(titles->count(), 2u);
}

TEST_F(SearchBarTest, TheBarsFocusIsItsFields)
{
    UISearchBarTextField* field = bar->searchField();
    EXPECT_FALSE(msgSend<bool>(bar.get(), "isFirstResponder"_sel));
    EXPECT_TRUE(msgSend<bool>(bar.get(), "canBecomeFirstResponder"_sel));
    field->setEnabled(false);
    EXPECT_FALSE(msgSend<bool>(bar.get(), "canBecomeFirstResponder"_sel)) << "the field's answer";
    EXPECT_FALSE(bar->becomeFirstResponder());
    // Must be undone before the focus checks, as a disabled field makes the bar refuse the focus.
    field->setEnabled(true);

    EXPECT_TRUE(bar->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(msgSend<bool>(bar.get(), "isFirstResponder"_sel));
    EXPECT_EQ(UIResponder::currentFirstResponder(), field) << "the field holds the focus";
    EXPECT_TRUE(bar->becomeFirstResponder()) << "already focused";
    // One refused and two successful calls have been made by now, but editing began just once.
    EXPECT_EQ(delegate->count("searchBarTextDidBeginEditing:"), 1);

    EXPECT_TRUE(msgSend<bool>(bar.get(), "resignFirstResponder"_sel));
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(bar->isFirstResponder());
    EXPECT_EQ(UIKeyboard::activeKeyboard(), nullptr);

    // Focus the field gets or loses by itself shows on the bar.
    tap(window.get(), centreOf(field));
    EXPECT_TRUE(bar->isFirstResponder());
    field->resignFirstResponder();
    EXPECT_FALSE(bar->isFirstResponder());
    // Leaving the window takes the focus with it.
    ASSERT_TRUE(bar->becomeFirstResponder());
    Ref<UISearchBar> keep(bar);
    // The fixture still holds the bar, so the focus has to be dropped by the removal itself and
    // not by the bar being destroyed.
    bar->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(SearchBarTest, PropertiesThatTheAgentReads)
{
    bar->setPlaceholder(NSString::create("Search").get());
    bar->setPrompt(NSString::create("Stars").get());
    bar->setKeyboardType(UIKeyboardTypeWebSearch);
    // The loop proves only that the keys can be read; a few of the values are checked after it.
    for (const char* key : { "placeholder", "prompt", "text", "barStyle", "tintColor", "translucent", "autocapitalizationType", "autocorrectionType",
             "keyboardType", "spellCheckingType", "showsBookmarkButton", "showsCancelButton", "showsSearchResultsButton", "searchResultsButtonSelected",
             "scopeButtonTitles", "selectedScopeButtonIndex", "showsScopeBar", "delegate" })
        EXPECT_NO_THROW(bar->valueForKey(key)) << key;
    EXPECT_EQ(text(objc_cast<NSString>(bar->valueForKey("placeholder").get())), "Search");
    EXPECT_EQ(bar->searchField()->keyboardType(), UIKeyboardTypeWebSearch);
    // No scope bar is shown here, so the prompt alone adds to the row height.
    EXPECT_EQ(bar->sizeThatFits(CGSizeZero).height, UISearchBar::rowHeight + UISearchBar::promptHeight);
    EXPECT_TRUE(msgSend<bool>(bar.get(), "becomeFirstResponder"_sel)) << "the bar focuses its field";
    EXPECT_TRUE(bar->searchField()->isFirstResponder());
}
