/*
 * Runs the starter functions, each of which begins a search for one UIKit class and returns a
 * wrapper around the result. The fixture replaces part of the shared wrapper source with a factory
 * that knows two wrappers, one for controls and a general one, and adds a box to the window. A
 * start from insideBox is limited to that box, so counts do not depend on the window's other
 * views. The tests cover the class searched for, the choice of wrapper, empty results, a missing
 * wrapper and the search order.
 */
#include "BVHierarchyTestSupport.h"

#include "BVApplication.h"
#include "BVClassClause.h"
#include "BVQueryStart+UIKit.h"
#include "BVViewFactory.h"
#include "ClassBuilder.h"
#include "UIControl.h"

#include <gtest/gtest.h>

// The box the tests search below, found by its own class.
class StarterTestBox : public UIView {
    OBJC_CLASS(StarterTestBox, UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(StarterTestBox)

// A control of its own kind, as a switch would be.
class StarterTestToggle : public UIControl {
    OBJC_CLASS(StarterTestToggle, UIControl)
public:
    using UIControl::UIControl;
};
OBJC_IMPLEMENT_CLASS(StarterTestToggle)

// The wrapper family of controls: takes UIControl and its subclasses only.
class StarterTestControlWrapper : public BVView {
    OBJC_CLASS(StarterTestControlWrapper, BVView)
public:
    // Stands for a class method, so the receiving class arrives as an argument. Comparing it with
    // staticClass() keeps a subclass that inherits this method from answering yes for itself, and
    // a null view type is refused before it is asked about its superclass.
    static bool canWrapViewType(Class* receiver, Class* viewType)
    {
        return receiver == staticClass() && viewType && viewType->isSubclassOfClass(UIControl::staticClass());
    }
    static void describe(objc::ClassBuilder<StarterTestControlWrapper>& builder)
    {
        // Dispatch by selector finds this version only because it is registered here; declaring
        // the C++ function would not be enough.
        builder.classMethod<&StarterTestControlWrapper::canWrapViewType>("canWrapViewType:");
    }
};
OBJC_IMPLEMENT_CLASS(StarterTestControlWrapper)

namespace {

using Starter = Ref<BVView> (*)(BVQueryStart*);

// The factory of these tests: the control family before the base wrapper.
BVViewFactory* starterFactory()
{
    // Built on the first call and kept, so the tests share one factory.
    static const Ref<BVViewFactory> factory = [] {
        auto made = make<BVViewFactory>();
        // For UIControl the first entry accepts; for UIView it refuses and the base wrapper is
        // left.
        made->addViewTypes({ StarterTestControlWrapper::staticClass(), BVView::staticClass() }, 1000);
        return made;
    }();
    return factory.get();
}

class BVQueryStartUIKitTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // Loaded first, so loading cannot replace the source set below.
        BVQuery::loadExtensions();
        // Kept for TearDown. The copy made next has two of its callbacks replaced, so whatever
        // else the source holds stays as it was.
        m_previousSource = BVQuery::wrapperSource();
        BVQueryWrapperSource source = m_previousSource;
        source.viewWrapperTypeForType = [](Class* viewClass) { return starterFactory()->viewWrapperTypeForType(viewClass); };
        source.viewWithUIViewType = [](Class* viewClass, BVQuery* parent) { return starterFactory()->viewWithUIViewType(viewClass, parent); };
        BVQuery::setWrapperSource(source);
        box = make<StarterTestBox>(CGRectMake(0, 0, 320, 400));
        window->addSubview(box.get());
    }
    void TearDown() override
    {
        // googletest runs TearDown after a failed assertion too, so a test may replace the source
        // again without restoring it.
        BVQuery::setWrapperSource(m_previousSource);
        box->removeFromSuperview();
        UIKitTest::TearDown();
    }

    // A start below the box, so the window's other views stay out of it.
    Ref<BVQueryStart> insideBox()
    {
        Ref<BVQuery> found = BVApplication::application()->find()->viewOfType(StarterTestBox::staticClass());
        // ASSERT_TRUE needs a function that returns void, so this only records the failure and
        // null is returned; the callers assert on the result.
        EXPECT_TRUE(found);
        return found ? found->find() : nullptr;
    }

    // A view of a platform class that may not exist yet, made by name.
    Ref<UIView> addByName(const char* className, CGRect frame)
    {
        // The result is null when the runtime has no such class and also when the instance is no
        // UIView. Nothing is added to the box in either case, so callers have to check what they
        // get.
        Class* cls = NSClassFromString(className);
        Ref<UIView> view = cls ? objc_cast<UIView>(cls->createInstance()) : nullptr;
        if (view) {
            view->setFrame(frame);
            box->addSubview(view.get());
        }
        return view;
    }

    Ref<StarterTestBox> box;

private:
    BVQueryWrapperSource m_previousSource;
};

TEST_F(BVQueryStartUIKitTest, EveryStarterStepsForItsOwnClassOrAnswersNilWithoutIt)
{
    struct Case {
        const char* name;
        Starter starter;
        // Looked up by name at run time, so a class the platform lacks can still have its row and
        // needs no header.
        const char* className;
    };
    const Case cases[] = {
        { "webView", &BVQueryStartUIKit::webView, "UIWebView" },
        { "slider", &BVQueryStartUIKit::slider, "UISlider" },
        { "stepper", &BVQueryStartUIKit::stepper, "UIStepper" },
        { "searchBar", &BVQueryStartUIKit::searchBar, "UISearchBar" },
        { "textField", &BVQueryStartUIKit::textField, "UITextField" },
        { "textView", &BVQueryStartUIKit::textView, "UITextView" },
        { "switchControl", &BVQueryStartUIKit::switchControl, "UISwitch" },
        { "button", &BVQueryStartUIKit::button, "UIButton" },
        { "label", &BVQueryStartUIKit::label, "UILabel" },
        { "keyboard", &BVQueryStartUIKit::keyboard, "UIKeyboardLayoutStar" },
        { "navigationBar", &BVQueryStartUIKit::navigationBar, "UINavigationBar" },
        { "datePicker", &BVQueryStartUIKit::datePicker, "UIDatePicker" },
        { "pickerView", &BVQueryStartUIKit::pickerView, "UIPickerView" },
        { "segmentedControl", &BVQueryStartUIKit::segmentedControl, "UISegmentedControl" },
        { "pageControl", &BVQueryStartUIKit::pageControl, "UIPageControl" },
        { "toolbar", &BVQueryStartUIKit::toolbar, "UIToolbar" },
        { "tabBar", &BVQueryStartUIKit::tabBar, "UITabBar" },
        { "tableViewCellEditControl", &BVQueryStartUIKit::tableViewCellEditControl, "UITableViewCellEditControl" },
        { "tableViewCellDeleteConfirmationControl", &BVQueryStartUIKit::tableViewCellDeleteConfirmationControl,
            "UITableViewCellDeleteConfirmationControl" },
        { "collectionView", &BVQueryStartUIKit::collectionView, "UICollectionView" },
        { "tableView", &BVQueryStartUIKit::tableView, "UITableView" },
        { "scrollView", &BVQueryStartUIKit::scrollView, "UIScrollView" },
        { "control", &BVQueryStartUIKit::control, "UIControl" },
        { "view", &BVQueryStartUIKit::view, "UIView" },
    };
    // Nothing has been added to the box, so the box is the only view this start can find.
    // isDescendantOfView counts a view as its own descendant, which is why the check at the end
    // also holds for the view starter.
    Ref<BVQueryStart> start = insideBox();
    ASSERT_TRUE(start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Class* expected = NSClassFromString(c.className);
        Ref<BVView> wrapper = c.starter(start.get());
        // Without the class the starter answers nil and does not fall back to a wider one such as
        // UIView.
        if (!expected) {
            EXPECT_FALSE(wrapper);
            continue;
        }
        ASSERT_TRUE(wrapper);
        // The wrapper is judged by its query, not by what it found: one clause, for the expected
        // class, with subclasses allowed. That last point is what lets the control starter find a
        // StarterTestToggle in the tests below.
        ASSERT_EQ(wrapper->clauses()->count(), 1u);
        auto* clause = objc_cast<BVClassClause>(wrapper->clauses()->objectAtIndex(0));
        ASSERT_TRUE(clause);
        EXPECT_EQ(clause->classType(), expected);
        EXPECT_FALSE(clause->exactClass());
        // Searched below the box only.
        for (const Ref<NSObject>& found : *wrapper->foundViews())
            EXPECT_TRUE(static_cast<UIView*>(found.get())->isDescendantOfView(box.get()));
    }
}

TEST_F(BVQueryStartUIKitTest, WrapperIsPickedByTheStartersClassNotTheFoundView)
{
    auto toggle = make<StarterTestToggle>(CGRectMake(10, 10, 50, 30));
    box->addSubview(toggle.get());
    Ref<BVQueryStart> start = insideBox();
    ASSERT_TRUE(start);

    Ref<BVView> control = BVQueryStartUIKit::control(start.get());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->isa(), StarterTestControlWrapper::staticClass());
    EXPECT_EQ(control->view().get(), toggle.get());
    EXPECT_EQ(control->count(), 1u);

    // The box comes first in search order, the toggle below it; both are views.
    Ref<BVView> any = BVQueryStartUIKit::view(start.get());
    ASSERT_TRUE(any);
    // The toggle is among the results, yet the wrapper is the base one: the type asked for was
    // UIView, which the control wrapper refuses.
    EXPECT_EQ(any->isa(), BVView::staticClass());
    EXPECT_EQ(any->view().get(), box.get());
    EXPECT_EQ(any->count(), 2u);
    EXPECT_EQ(any->foundViews()->objectAtIndex(1), toggle.get());
}

TEST_F(BVQueryStartUIKitTest, NothingFoundStillAnswersTheWrapperWithoutAView)
{
    Ref<BVQueryStart> start = insideBox();
    ASSERT_TRUE(start);
    // A starter returns a wrapper even when nothing matches, so a caller has to look at view() or
    // count() to learn whether something was found.
    Ref<BVView> control = BVQueryStartUIKit::control(start.get());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->view(), nullptr);
    EXPECT_EQ(control->count(), 0u);
    // The start's own step answers the run's result instead.
    EXPECT_FALSE(start->viewOfType(UIControl::staticClass()));

    // Found later: the wrapper serves as a parent of the next step.
    auto toggle = make<StarterTestToggle>(CGRectMake(10, 10, 50, 30));
    box->addSubview(toggle.get());
    // The same start is used again and now finds the toggle, so the earlier empty result was not
    // kept.
    Ref<BVView> again = BVQueryStartUIKit::control(start.get());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->view().get(), toggle.get());
    // A search includes the view it starts from: nothing was added below the toggle, and the
    // toggle itself is the answer.
    Ref<BVView> inside = BVQueryStartUIKit::view(again->find().get());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->view().get(), toggle.get());
}

TEST_F(BVQueryStartUIKitTest, NoWrapperClassForTheTypeAnswersNil)
{
    BVQueryWrapperSource source = BVQuery::wrapperSource();
    // The comparison is for UIView exactly, so subclasses such as UIControl still reach the
    // factory and get their wrapper.
    source.viewWithUIViewType = [](Class* viewClass, BVQuery* parent) -> Ref<BVQuery> {
        return viewClass == UIView::staticClass() ? nullptr : starterFactory()->viewWithUIViewType(viewClass, parent);
    };
    // Set before insideBox runs, so the search for the box already goes through this source;
    // TearDown puts the saved one back.
    BVQuery::setWrapperSource(source);
    Ref<BVQueryStart> start = insideBox();
    ASSERT_TRUE(start);
    EXPECT_FALSE(BVQueryStartUIKit::view(start.get()));
    EXPECT_TRUE(BVQueryStartUIKit::control(start.get()));
    // A null start is answered with nil as well.
    EXPECT_FALSE(BVQueryStartUIKit::view(nullptr));
}

TEST_F(BVQueryStartUIKitTest, ButtonSelectsTheFirstOfTwoInSearchOrder)
{
    if (!NSClassFromString("UIButton"))
        GTEST_SKIP() << "the platform has no UIButton yet";
    Ref<UIView> first = addByName("UIButton", CGRectMake(10, 10, 100, 40));
    Ref<UIView> second = addByName("UIButton", CGRectMake(10, 60, 100, 40));
    ASSERT_TRUE(first && second);
    // Starts at the application and not at the box, so the whole hierarchy is searched. The count
    // of 2 therefore also says that no other button is on screen.
    Ref<BVView> button = BVQueryStartUIKit::button(BVApplication::application()->find().get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->view().get(), first.get());
    EXPECT_EQ(button->count(), 2u);
}

TEST_F(BVQueryStartUIKitTest, LabelOnAScreenWithoutLabels)
{
    Class* labelClass = NSClassFromString("UILabel");
    if (!labelClass)
        GTEST_SKIP() << "the platform has no UILabel yet";
    Ref<BVQueryStart> start = insideBox();
    ASSERT_TRUE(start);
    // Repeats the contrast for an empty result with a platform class: the starter answers a
    // wrapper without a view, while viewOfType on the same start answers nil.
    Ref<BVView> label = BVQueryStartUIKit::label(start.get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->view(), nullptr);
    EXPECT_EQ(label->count(), 0u);
    EXPECT_FALSE(start->viewOfType(labelClass));
}

}
