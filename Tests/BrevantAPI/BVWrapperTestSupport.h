/*
 * Runs query tests against the wrapper types held by the shared view factory. BVWrapperTestBase
 * replaces two callbacks of the query wrapper source with builtInWrapperType and builtInStep,
 * which load the extensions and then ask the factory; TearDown puts the saved source back. wrap()
 * takes the same type lookup but builds the wrapper directly, without a query.
 */
#pragma once

#include "BVQueryTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVButton.h"
#include "BVCollectionView.h"
#include "BVCollectionViewCell.h"
#include "BVControl.h"
#include "BVDatePicker.h"
#include "BVKeyboard.h"
#include "BVLabel.h"
#include "BVNavigationBar.h"
#include "BVPageControl.h"
#include "BVPickerView.h"
#include "BVScrollView.h"
#include "BVSearchBar.h"
#include "BVSegmentedControl.h"
#include "BVSlider.h"
#include "BVStepper.h"
#include "BVSwitch.h"
#include "BVTabBar.h"
#include "BVTableView.h"
#include "BVTableViewCell.h"
#include "BVTableViewCellDeleteConfirmationControl.h"
#include "BVTableViewCellEditControl.h"
#include "BVTextField.h"
#include "BVTextView.h"
#include "BVToolbar.h"
#include "BVView.h"
#include "BVViewFactory.h"
#include "BVWebView.h"
#include "Clock.h"
#include "ClassBuilder.h"

#include <vector>

// The built-in wrapper families as the built-in API extension registers them
// in the shared view factory, as the wrapper source of every query while a
// test runs. builtInWrapperTypes() is the order that extension must keep.
namespace bv_wrapper_test {

// The result is a vector, so comparing with it checks position as well as membership. BVView, the
// type wrap() casts every instance to, stands last.
inline std::vector<Class*> builtInWrapperTypes()
{
    return {
        BVWebView::staticClass(),
        BVButton::staticClass(),
        BVSlider::staticClass(),
        BVStepper::staticClass(),
        BVSearchBar::staticClass(),
        BVTextField::staticClass(),
        BVTextView::staticClass(),
        BVCollectionView::staticClass(),
        BVCollectionViewCell::staticClass(),
        BVTableViewCellEditControl::staticClass(),
        BVTableViewCellDeleteConfirmationControl::staticClass(),
        BVTableViewCell::staticClass(),
        BVTableView::staticClass(),
        BVNavigationBar::staticClass(),
        BVKeyboard::staticClass(),
        BVSwitch::staticClass(),
        BVLabel::staticClass(),
        BVDatePicker::staticClass(),
        BVPickerView::staticClass(),
        BVSegmentedControl::staticClass(),
        BVPageControl::staticClass(),
        BVToolbar::staticClass(),
        BVTabBar::staticClass(),
        BVScrollView::staticClass(),
        BVControl::staticClass(),
        BVView::staticClass(),
    };
}

// The shared view factory, filled by the built-in API extension.
inline BVViewFactory* builtInFactory()
{
    // Loading comes before each use of the factory, so a lookup does not depend on which test ran
    // first.
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    return BVViewFactory::factory();
}

inline Class* builtInWrapperType(Class* viewClass)
{
    return builtInFactory()->viewWrapperTypeForType(viewClass);
}

inline Ref<BVQuery> builtInStep(Class* viewClass, BVQuery* parent)
{
    return builtInFactory()->viewWithUIViewType(viewClass, parent);
}

// The wrapper the query model makes for a found view.
template<typename Wrapper = BVView>
Ref<Wrapper> wrap(UIView* view)
{
    // The type is chosen by the run-time class of the view, not by the static UIView type. The
    // instance is still bare here and gets its view from initWithView below.
    Ref<BVView> wrapper = objc_cast<BVView>(builtInWrapperType(view->isa())->createInstance());
    if (!wrapper)
        return nullptr;
    wrapper->initWithView(view);
    // Casting comes last, so the wrapper is fully set up whichever Wrapper the caller asks for.
    return objc_cast<Wrapper>(wrapper);
}

// Base for wrapper tests: the wrapper source is global state, so it is swapped in SetUp and
// restored in TearDown for each test.
class BVWrapperTestBase : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        bv_query_test::installBuiltInValueTypes();
        // Loaded first, so loading cannot replace the source set below.
        BVQuery::loadExtensions();
        m_previousSource = BVQuery::wrapperSource();
        // Starts from a copy, so the members not replaced below keep their previous values.
        BVQueryWrapperSource source = m_previousSource;
        source.viewWrapperTypeForType = &builtInWrapperType;
        source.viewWithUIViewType = &builtInStep;
        BVQuery::setWrapperSource(source);
        // Drops the sleeps recorded so far, so a test sees only those it causes itself.
        clock.clearSleeps();
    }
    void TearDown() override
    {
        // The views leave their parents before the source is restored and the base fixture is
        // taken down.
        for (const Ref<UIView>& view : added)
            view->removeFromSuperview();
        BVQuery::setWrapperSource(m_previousSource);
        UIKitTest::TearDown();
    }
    // Makes a view with the frame as first constructor argument, attaches it to the parent and
    // remembers it for TearDown. The parent must outlive the call only; added holds its own
    // reference to the view.
    template<typename T, typename... A>
    Ref<T> add(UIView* parent, CGRect frame, A&&... args)
    {
        auto view = make<T>(frame, std::forward<A>(args)...);
        parent->addSubview(view.get());
        added.push_back(view);
        return view;
    }
    std::vector<Ref<UIView>> added;

private:
    BVQueryWrapperSource m_previousSource;
};

// Keeps the clock time of every action it receives.
class WrapperTestActionTarget : public NSObject {
    OBJC_CLASS(WrapperTestActionTarget, NSObject)
public:
    // One entry is added per action, so the size of times is the number of actions and the
    // differences are the gaps between them.
    void fired(NSObject*) { times.push_back(Clock::current().now()); }
    std::vector<double> times;
    // Registers the method under the selector name "fired:", by which a control can be told to
    // call it.
    static void describe(objc::ClassBuilder<WrapperTestActionTarget>& b) { b.method<&WrapperTestActionTarget::fired>("fired:"); }
};

}
