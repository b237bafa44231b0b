/*
 * Checks how a view class is matched to the wrapper class that will drive it, and how extensions
 * fill the factories that do the matching. Small wrapper classes with different answers to
 * canWrapViewType: go into fresh factories in numbered groups, and lookups then show which group
 * and which class was asked first. A test extension hands the same kind of list to the loader,
 * with a switch that keeps it silent outside its own test. The process-wide factory and loader are
 * used only by the two tests that race threads.
 */
#include "BVAPIExtension.h"
#include "BVAPIExtensionLoader.h"
#include "BVHtmlControlFactory.h"
#include "BVValueFactory.h"
#include "BVView.h"
#include "BVViewFactory.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "UIBarButtonItem.h"
#include "UINavigationButton.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

// Wrapper families of the factory tests.
class FactoryTestControlWrapper : public BVView {
    OBJC_CLASS(FactoryTestControlWrapper, BVView)
public:
    // The first parameter is the class that received the message and is not needed here. A null
    // view type is refused before anything is called on it.
    static bool canWrapViewType(Class*, Class* viewType) { return viewType && viewType->isSubclassOfClass(UIControl::staticClass()); }
    static void describe(objc::ClassBuilder<FactoryTestControlWrapper>& b) { b.classMethod<&FactoryTestControlWrapper::canWrapViewType>("canWrapViewType:"); }
};
OBJC_IMPLEMENT_CLASS(FactoryTestControlWrapper)

class FactoryTestAnyViewWrapper : public BVView {
    OBJC_CLASS(FactoryTestAnyViewWrapper, BVView)
public:
    // Controls are views too, so this class also accepts what FactoryTestControlWrapper accepts;
    // which of the two wins depends only on the order of their groups.
    static bool canWrapViewType(Class*, Class* viewType) { return viewType && viewType->isSubclassOfClass(UIView::staticClass()); }
    static void describe(objc::ClassBuilder<FactoryTestAnyViewWrapper>& b) { b.classMethod<&FactoryTestAnyViewWrapper::canWrapViewType>("canWrapViewType:"); }
};
OBJC_IMPLEMENT_CLASS(FactoryTestAnyViewWrapper)

// Keeps BVView's rule by not answering for itself.
class FactoryTestSilentWrapper : public BVView {
    OBJC_CLASS(FactoryTestSilentWrapper, BVView)
};
OBJC_IMPLEMENT_CLASS(FactoryTestSilentWrapper)

// Hands out lists only while a test switches it on, so that the process-wide
// loader, which finds it too, registers nothing from it.
class FactoryTestAPIExtension : public NSObject, public BVAPIExtension {
    OBJC_CLASS(FactoryTestAPIExtension, NSObject)
public:
    // Atomic because the loader may ask from a thread other than the one that runs the test, as
    // when threads race to load.
    static inline std::atomic<bool> s_active { false };
    long extensionPriority() override { return 1000; }
    bool valueTypes(std::vector<Class*>*) override { return false; }
    bool viewTypes(std::vector<Class*>* out) override
    {
        // Returning false offers no list at all, so no group is registered. When active, the
        // control wrapper stands ahead of BVView, which accepts every view and would otherwise
        // take the controls as well.
        if (!s_active)
            return false;
        *out = { FactoryTestControlWrapper::staticClass(), BVView::staticClass() };
        return true;
    }
    bool htmlControlTypes(std::vector<Class*>* out) override
    {
        if (!s_active)
            return false;
        // An empty list returned with true still counts as a list: the loader test expects it to
        // take up a priority number.
        out->clear();
        return true;
    }
    static void describe(objc::ClassBuilder<FactoryTestAPIExtension>& b) { b.adopts<BVAPIExtension>(); }
};
OBJC_IMPLEMENT_CLASS(FactoryTestAPIExtension)

namespace {

TEST(BVViewFactory, BeforeAnyGroupNothingIsMadeAndFoundViewsGetTheBaseWrapper)
{
    // The two lookups fail differently. Making a step answers null when no class accepts the type,
    // while choosing a wrapper for a found view falls back to BVView, even for a null type or a
    // class that is no view.
    auto factory = make<BVViewFactory>();
    for (Class* cls : { UIView::staticClass(), UIControl::staticClass(), NSObject::staticClass() }) {
        EXPECT_EQ(factory->viewWithUIViewType(cls, nullptr), nullptr) << cls->name();
        EXPECT_EQ(factory->viewWrapperTypeForType(cls), BVView::staticClass()) << cls->name();
    }
    EXPECT_EQ(factory->viewWrapperTypeForType(nullptr), BVView::staticClass());
}

TEST(BVViewFactory, FirstAcceptingClassInGroupOrderWins)
{
    auto factory = make<BVViewFactory>();
    // Order inside the group decides. With BVView first, UIControl would get BVView, since a
    // control is a view and the first class to accept ends the search.
    factory->addViewTypes({ FactoryTestControlWrapper::staticClass(), BVView::staticClass() }, 1000);
    struct Case {
        Class* view;
        Class* wrapper;
    };
    for (const Case& c : {
             Case { UIControl::staticClass(), FactoryTestControlWrapper::staticClass() },
             Case { UINavigationButton::staticClass(), FactoryTestControlWrapper::staticClass() },
             Case { UIView::staticClass(), BVView::staticClass() },
             Case { UIWindow::staticClass(), BVView::staticClass() },
         })
        EXPECT_EQ(factory->viewWrapperTypeForType(c.view), c.wrapper) << c.view->name();
    // NSObject is accepted by neither class, so the fallback gives BVView here, not the group.
    EXPECT_EQ(factory->viewWithUIViewType(NSObject::staticClass(), nullptr), nullptr);
    EXPECT_EQ(factory->viewWrapperTypeForType(NSObject::staticClass()), BVView::staticClass());
}

TEST(BVViewFactory, TakenPrioritiesMoveDownAndTheLowestNumberIsAskedFirst)
{
    auto factory = make<BVViewFactory>();
    factory->addViewTypes({ BVView::staticClass() }, 1000);
    factory->addViewTypes({ FactoryTestControlWrapper::staticClass() }, 1000);
    // The second group also asks for 1000, finds it taken and lands on 999. Being lower, it is
    // asked first: it takes UIControl, but refuses UIView, which goes on to the group at 1000.
    EXPECT_EQ(factory->sortedViewTypeGroupPriorityKeys(), (std::vector<long> { 999, 1000 }));
    EXPECT_EQ(factory->viewWrapperTypeForType(UIControl::staticClass()), FactoryTestControlWrapper::staticClass());
    EXPECT_EQ(factory->viewWrapperTypeForType(UIView::staticClass()), BVView::staticClass());

    // Both 1000 and 999 are taken by now, so this group moves down two places to 998 and takes
    // UIControl ahead of the control wrapper.
    factory->addViewTypes({ FactoryTestAnyViewWrapper::staticClass() }, 1000);
    EXPECT_EQ(factory->sortedViewTypeGroupPriorityKeys(), (std::vector<long> { 998, 999, 1000 }));
    EXPECT_EQ(factory->viewWrapperTypeForType(UIControl::staticClass()), FactoryTestAnyViewWrapper::staticClass());
}

TEST(BVViewFactory, NewStepIsAnUnrunWrapperBelowTheParent)
{
    auto factory = make<BVViewFactory>();
    factory->addViewTypes({ FactoryTestControlWrapper::staticClass(), BVView::staticClass() }, 1000);
    auto parent = make<BVQuery>();
    Ref<BVQuery> step = factory->viewWithUIViewType(UINavigationButton::staticClass(), parent.get());
    ASSERT_TRUE(step);
    // The step has the class the group chose and a link to its parent, but no clauses and no found
    // views, because making it runs nothing.
    EXPECT_EQ(step->isa(), FactoryTestControlWrapper::staticClass());
    EXPECT_EQ(step->parentQuery(), parent.get());
    EXPECT_EQ(step->clauses()->count(), 0u);
    EXPECT_EQ(step->foundViews()->count(), 0u);
}

TEST(BVViewFactory, SharedFactoryIsMadeOnceAcrossThreads)
{
    std::atomic<BVViewFactory*> seen[4] {};
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and the joins come before the slots are read.
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = BVViewFactory::factory(); });
    for (auto& thread : threads)
        thread.join();
    for (auto& slot : seen)
        EXPECT_EQ(slot.load(), BVViewFactory::factory());
}

TEST(BVViewWrapping, OnlyBVViewItselfWrapsEveryView)
{
    struct Case {
        Class* receiver;
        Class* view;
        bool wraps;
    };
    // The answer depends on the receiver as well as the view. BVView accepts any view class, but a
    // subclass that merely inherits the method gets false, so a wrapper class has to answer for
    // itself in order to be chosen.
    for (const Case& c : {
             Case { BVView::staticClass(), UIView::staticClass(), true },
             Case { BVView::staticClass(), UINavigationButton::staticClass(), true },
             Case { BVView::staticClass(), NSObject::staticClass(), false },
             Case { BVView::staticClass(), nullptr, false },
             Case { FactoryTestSilentWrapper::staticClass(), UIView::staticClass(), false },
         })
        EXPECT_EQ(BVViewFactory::canWrap(c.receiver, c.view), c.wraps) << c.receiver->name() << " " << (c.view ? c.view->name() : "nil");
}

TEST(BVAPIExtensionLoader, RegistersEachListOfAnExtensionAtItsPriority)
{
    // The switch is on only for the registration call. Left on, it would let the process-wide
    // loader register these test classes in the shared factories.
    FactoryTestAPIExtension::s_active = true;
    auto views = make<BVViewFactory>();
    auto html = make<BVHtmlControlFactory>();
    ScopedLogCapture log;
    // The same extension is listed twice to act as two extensions of equal priority, and the
    // classes between are no extensions and must be passed over.
    std::vector<Class*> classes { UIView::staticClass(), FactoryTestAPIExtension::staticClass(), BVView::staticClass(), FactoryTestAPIExtension::staticClass() };
    BVAPIExtensionLoader::registerExtensions(classes, views.get(), nullptr, html.get());
    FactoryTestAPIExtension::s_active = false;

    auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Loading Extension: FactoryTestAPIExtension"), 2);
    // The extension met second moves one number lower and is asked first.
    EXPECT_EQ(views->sortedViewTypeGroupPriorityKeys(), (std::vector<long> { 999, 1000 }));
    // The empty HTML lists take 1000 and then 999, just as the filled view lists do.
    EXPECT_EQ(html->sortedHtmlControlTypeGroupPriorityKeys(), (std::vector<long> { 999, 1000 }));
    EXPECT_EQ(views->viewWrapperTypeForType(UIControl::staticClass()), FactoryTestControlWrapper::staticClass());
}

TEST(BVAPIExtensionLoader, LoadsOnceFromRacingThreads)
{
    ScopedLogCapture log;
    BVAPIExtensionLoader* loader = BVAPIExtensionLoader::sharedExtensionLoader();
    // An earlier test in the same process may have loaded the extensions already. The starting
    // line is then expected 0 times in this log, otherwise once, however many of the five calls
    // below get there together.
    bool loadedBefore = loader->isExtensionsLoaded();
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([loader] { loader->loadExtensions(); });
    for (auto& thread : threads)
        thread.join();
    loader->loadExtensions();
    EXPECT_TRUE(loader->isExtensionsLoaded());
    auto lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Loading extensions..."), loadedBefore ? 0 : 1);
    EXPECT_EQ(BVAPIExtensionLoader::sharedExtensionLoader(), loader);
}

TEST(BVHtmlControlFactory, EmptyFactoryFindsNoClass)
{
    auto html = make<BVHtmlControlFactory>();
    EXPECT_EQ(html->htmlControlTypeForTagName("div"), nullptr);
    // Registering a class is not enough to find it: BVView does not answer for the tag, so the
    // lookup stays null with a group present too.
    html->addHtmlControlTypes({ BVView::staticClass() }, 1000);
    EXPECT_EQ(html->htmlControlTypeForTagName("div"), nullptr);
}

}
