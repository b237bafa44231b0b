/*
 * Checks what the built-in UIKit extension contributes at priority 1000: wrapper classes for
 * views, classes for plain values and classes for HTML controls. The first test asks a fresh
 * extension for its lists directly. The second runs the shared loader and then asks the shared
 * factories, so its lookups depend on loadExtensions having run first. The last puts a live switch
 * in a window and follows a query from the application to the wrapper it returns.
 */
#include "BVWrapperTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVApplication.h"
#include "BVBooleanValue.h"
#include "BVHtmlControlFactory.h"
#include "BVNumberValue.h"
#include "BVQueryStart.h"
#include "BVStringValue.h"
#include "BVUIKitAPIExtension.h"
#include "BVValueFactory.h"
#include "NSValue.h"
#include "UIButton.h"
#include "UIImageView.h"
#include "UISwitch.h"
#include "UITextView.h"
#include "UIWebView.h"

#include <gtest/gtest.h>

// Gives the view factory a class of the test's own, so that BVButton can be found for it by way of
// its superclass UIButton.
class UIKitExtensionTestButton : public UIButton {
    OBJC_CLASS(UIKitExtensionTestButton, UIButton)
public:
    using UIButton::UIButton;
};
OBJC_IMPLEMENT_CLASS(UIKitExtensionTestButton)

namespace {

// Turns classes into names so that a failed comparison prints something readable. Order and
// duplicates are kept, and a null entry becomes "(null)" instead of being dereferenced.
std::vector<std::string> namesOf(const std::vector<Class*>& classes)
{
    std::vector<std::string> names;
    for (Class* cls : classes)
        names.emplace_back(cls ? cls->name() : "(null)");
    return names;
}

// The order counts, because the lists are compared element by element.
const std::vector<std::string> kHtmlClasses { "BVHtmlAnchor", "BVHtmlAudio", "BVHtmlButton", "BVHtmlDiv", "BVHtmlForm", "BVHtmlFrame", "BVHtmlIFrame",
    "BVHtmlImage", "BVHtmlInput", "BVHtmlOption", "BVHtmlSelect", "BVHtmlTable", "BVHtmlControl" };

TEST(BVUIKitAPIExtension, HandsOutItsListsAtPriority1000)
{
    auto extension = make<BVUIKitAPIExtension>();
    EXPECT_TRUE(class_conformsToProtocol(BVUIKitAPIExtension::staticClass(), BVAPIExtension::protocol()));
    EXPECT_EQ(extension->extensionPriority(), 1000);

    std::vector<Class*> views;
    ASSERT_TRUE(extension->viewTypes(&views));
    EXPECT_EQ(namesOf(views), namesOf(bv_wrapper_test::builtInWrapperTypes()));

    std::vector<Class*> values;
    ASSERT_TRUE(extension->valueTypes(&values));
    EXPECT_EQ(namesOf(values), (std::vector<std::string> { "BVStringValue", "BVBooleanValue", "BVNumberValue", "BVColorValue", "BVPointValue",
                                   "BVRectValue", "BVSizeValue", "BVDateValue", "BVFontValue", "BVEdgeInsetsValue" }));

    std::vector<Class*> elements;
    ASSERT_TRUE(extension->htmlControlTypes(&elements));
    EXPECT_EQ(namesOf(elements), kHtmlClasses);
}

TEST(BVUIKitAPIExtension, LoaderRegistersItInTheSharedFactories)
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    struct Case {
        Class* view;
        const char* wrapper;
    };
    // UISwitch and UIButton are controls too, so their own wrappers have to win over the BVControl
    // that a bare UIControl gets. UIImageView has no wrapper of its own here and ends at BVView.
    for (const Case& c : {
             Case { UITextView::staticClass(), "BVTextView" },
             Case { UISwitch::staticClass(), "BVSwitch" },
             Case { UIButton::staticClass(), "BVButton" },
             Case { UIKitExtensionTestButton::staticClass(), "BVButton" },
             Case { UIWebView::staticClass(), "BVWebView" },
             Case { UIControl::staticClass(), "BVControl" },
             Case { UIImageView::staticClass(), "BVView" },
             Case { UIView::staticClass(), "BVView" },
         })
        EXPECT_EQ(BVViewFactory::factory()->viewWrapperTypeForType(c.view)->name(), c.wrapper) << c.view->name();
    EXPECT_FALSE(BVViewFactory::factory()->viewWithUIViewType(NSNumber::staticClass(), nullptr)) << "not a view";

    auto htmlGroups = BVHtmlControlFactory::factory()->htmlControlTypeGroups();
    const std::vector<Class*>* builtIn = htmlGroups.groupAtPriority(1000);
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(namesOf(*builtIn), kHtmlClasses);
    // An upper-case tag still finds its class, while span falls back to the general BVHtmlControl.
    EXPECT_EQ(BVHtmlControlFactory::factory()->htmlControlTypeForTagName("SELECT")->name(), "BVHtmlSelect");
    EXPECT_EQ(BVHtmlControlFactory::factory()->htmlControlTypeForTagName("span")->name(), "BVHtmlControl");

    struct ValueCase {
        Ref<NSObject> object;
        const char* valueClass;
    };
    // The boolean and the integer 1 are both NSNumber objects, so the kind of number held decides
    // between the two classes. The string "1" stays a string.
    for (const ValueCase& c : {
             ValueCase { NSNumber::numberWithBool(true), "BVBooleanValue" },
             ValueCase { NSNumber::numberWithInt(1), "BVNumberValue" },
             ValueCase { NSNumber::numberWithDouble(0.5), "BVNumberValue" },
             ValueCase { NSString::create("1"), "BVStringValue" },
         }) {
        Ref<BVValue> value = BVValueFactory::factory()->valueForObject(c.object.get());
        ASSERT_TRUE(value) << c.valueClass;
        EXPECT_EQ(value->isa()->name(), c.valueClass);
    }
}

// The source the agent runs with: no test family in between.
class BVUIKitAPIExtensionQueryTest : public uikit_test::UIKitTest { };

TEST_F(BVUIKitAPIExtensionQueryTest, AQueryForASwitchGetsTheSwitchWrapper)
{
    auto toggle = make<UISwitch>(CGRectMake(10, 10, 51, 31));
    window->addSubview(toggle.get());
    Ref<BVQuery> found = BVApplication::application()->find()->viewOfType(UISwitch::staticClass());
    // Taken out before the assertions, so that a failing ASSERT_TRUE cannot leave the switch in
    // the window. The reference in toggle keeps it alive for the comparison below.
    toggle->removeFromSuperview();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->isa()->name(), "BVSwitch");
    EXPECT_EQ(found->view().get(), toggle.get());
}

}
