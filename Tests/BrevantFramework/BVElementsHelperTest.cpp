/*
 * Checks the element trees and the navigation hash that describe the views on screen. Most fixture
 * tests build views in a window, send ctrl.getElements through the dispatcher and read the payload
 * after a trip through JSON text, as a client would. Elements are then matched to live views by
 * identifier, which is the view's address, so the views must stay alive while a reply is examined.
 * The static tests call BVElementsHelper directly, without the command. The hash is the MD5 of the
 * controller paths, and the tests compare the reply's hash with the one from getNavHash(), which
 * walks more views.
 */
#include "BVQueryTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAutomation.h"
#include "BVElement.h"
#include "BVElementsHelper.h"
#include "BVGetElementsAutomationHandler.h"
#include "BVJSONQuery.h"
#include "BVJSONSerialization.h"
#include "BVProperty.h"
#include "BVQuery+JSON.h"
#include "BVQueryBuilder.h"
#include "BVQueryHelper.h"
#include "BVUtility+Private.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "NSLog.h"
#include "StringFormat.h"
#include "NSString+MD5Addition.h"
#include "Runtime.h"
#include "UIAlertView.h"
#include "UIColor.h"
#include "UILabel.h"
#include "UIApplication+TactoAdditions.h"
#include "UINavigationController.h"
#include "UIViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

using namespace bv_query_test;
using namespace bv_test;
using nlohmann::json;

// A view whose properties cannot all be read: one getter throws, one has a
// type no value class takes.
class BVElementsOddView : public UIView {
    OBJC_CLASS(BVElementsOddView, UIView)
public:
    using UIView::UIView;
    // Raises instead of returning, so a reader has to catch the exception for this one property
    // and go on.
    long explode() const { NSException::raise(NSInternalInconsistencyException, "the getter failed"); }
    void setExplode(long) { }
    // The value is harmless; it is the struct type that cannot be turned into a property value.
    CGAffineTransform skew() const { return CGAffineTransformIdentity; }
    void setSkew(CGAffineTransform) { }
    long level() const { return 7; }
    void setLevel(long) { }
    static void describe(objc::ClassBuilder<BVElementsOddView>& b)
    {
        // The readable property is declared last, so finding level in the output shows that the
        // walk went on after both failures.
        b.property<&BVElementsOddView::explode, &BVElementsOddView::setExplode>("explode");
        b.property<&BVElementsOddView::skew, &BVElementsOddView::setSkew>("skew");
        b.property<&BVElementsOddView::level, &BVElementsOddView::setLevel>("level");
    }
};
OBJC_IMPLEMENT_CLASS(BVElementsOddView)

class BVElementsRootController : public UIViewController {
    // Two controller classes with different names are needed because a path is built from class
    // names; a second instance of one class could not be told from the first by name.
    OBJC_CLASS(BVElementsRootController, UIViewController)
};
OBJC_IMPLEMENT_CLASS(BVElementsRootController)

class BVElementsDetailController : public UIViewController {
    OBJC_CLASS(BVElementsDetailController, UIViewController)
};
OBJC_IMPLEMENT_CLASS(BVElementsDetailController)

namespace {

// The exact key set of an element. The layout test checks both the count and the presence of these
// keys, so an extra key fails as well as a missing one.
constexpr const char* kElementKeys[] = { "properties", "platformKey", "identifier", "type", "typeChain", "children" };

std::string md5(std::string_view text)
{
    return bvMD5Hex(text.data(), text.size());
}

std::string identifierOf(UIView* view)
{
    return BVElementsHelper::getIdentifierForElement(view);
}

// The element with that identifier anywhere in the trees, or null.
const json* findElement(const json& elements, const std::string& identifier)
{
    // Searches depth first, a parent before its children. The result points into elements, so the
    // caller must keep that JSON alive; a pointer into a temporary reply would dangle.
    for (const json& element : elements) {
        if (element.value("identifier", "") == identifier)
            return &element;
        if (const json* found = findElement(element["children"], identifier))
            return found;
    }
    return nullptr;
}

void forEachElement(const json& elements, const std::function<void(const json&)>& visit)
{
    // Visits a parent before its children. Indexing a const element requires its children key to
    // exist, even when the list is empty.
    for (const json& element : elements) {
        visit(element);
        forEachElement(element["children"], visit);
    }
}

Ref<UILabel> addUILabel(UIView* parent, CGRect frame, const char* text, NSInteger tag = 0)
{
    auto label = make<UILabel>(frame);
    label->setText(std::string(text));
    label->setTag(tag);
    parent->addSubview(label.get());
    return label;
}

// Takes the direct children only and keeps their order, so a comparison checks nesting and sibling
// order together.
std::vector<std::string> childIdentifiers(const json& element)
{
    std::vector<std::string> identifiers;
    for (const json& child : element["children"])
        identifiers.push_back(child["identifier"]);
    return identifiers;
}

// A private platform class the recordability rules know by name, made from
// its runtime class (its stand-in is declared with the hierarchy tests).
template<typename T>
Ref<T> makeNamed(const char* name, CGRect frame)
{
    Class* cls = NSClassFromString(name);
    EXPECT_TRUE(cls) << name;
    // Gives null when the class is unknown or is not a T. The failed expectation does not stop the
    // test, hence the null check before the frame is set. The frame comes afterwards because
    // createInstance takes none.
    Ref<T> made = cls ? objc_cast<T>(cls->createInstance()) : nullptr;
    EXPECT_TRUE(made) << name;
    if (made)
        made->setFrame(frame);
    return made;
}

class BVElementsHelperTest : public BVQueryTestBase {
protected:
    void SetUp() override
    {
        BVQueryTestBase::SetUp();
        automation = make<BVAutomation>();
        // The dispatcher has to know the commands before a ctrl.getElements message can be
        // answered.
        bv_command_test::loadShippedCommands(automation.get());
    }
    void TearDown() override
    {
        // Extra windows are hidden and the app window is made key again, because the windows on
        // screen and the key window decide what the next test's tree and hash contain.
        for (const Ref<UIWindow>& extra : extraWindows)
            extra->setHidden(true);
        window->setRootViewController(nullptr);
        window->makeKeyWindow();
        BVQueryTestBase::TearDown();
    }

    static Ref<BVRemoteAutomationMessage> message(json params) { return bv_command_test::commandMessage("ctrl.getElements", std::move(params)); }
    // The payload as the runner reads it: written to wire text and parsed back.
    static json wireForm(const json& payload)
    {
        json parsed;
        Ref<NSError> error;
        // Writing and parsing matter for the comparisons: a NaN, for example, has no JSON form and
        // comes back as null. A parse failure is reported with its error, and the result is then
        // not to be relied on.
        EXPECT_TRUE(bvParseJSON(bvWriteJSON(payload), parsed, &error)) << (error ? error->localizedDescription() : "");
        return parsed;
    }
    // The command's payload through the dispatcher, on this (the main) thread.
    json getElements(json params = json::object()) { return wireForm(automation->payloadForMessage(message(std::move(params)).get())); }
    // The conversion to a string copies the value before the temporary payload is destroyed.
    std::string navHash() { return getElements()["params"]["navHash"]; }

    Ref<UIWindow> addWindow(Ref<UIWindow> extra)
    {
        // Shows the window and keeps a reference to it, so it outlives the caller's local and
        // TearDown can hide it again.
        extra->setHidden(false);
        extraWindows.push_back(extra);
        return extra;
    }

    Ref<BVAutomation> automation;
    std::vector<Ref<UIWindow>> extraWindows;
};

// Names run from the class itself to the root, joined by double colons. The root alone gives its
// bare name, with no separator.
TEST(BVElementsHelperStatic, TypeChainRunsUpToTheRootClass)
{
    struct Case {
        const Class* type;
        const char* chain;
    };
    for (const Case& c : {
             Case { UIView::staticClass(), "UIView::UIResponder::NSObject" },
             Case { UIWindow::staticClass(), "UIWindow::UIView::UIResponder::NSObject" },
             Case { UILabel::staticClass(), "UILabel::UIView::UIResponder::NSObject" },
             Case { BVQueryTestLabel::staticClass(), "BVQueryTestLabel::UIView::UIResponder::NSObject" },
             Case { BVQueryTestFancyButton::staticClass(), "BVQueryTestFancyButton::BVQueryTestButton::UIControl::UIView::UIResponder::NSObject" },
             Case { NSObject::staticClass(), "NSObject" },
         })
        EXPECT_EQ(BVElementsHelper::typeChain(c.type), c.chain);
}

TEST(BVElementsHelperStatic, DescriptorsRunFromTheClassUpToUIViewThenTheFixedEntries)
{
    std::vector<std::string> expected;
    // The expected list is built from the declared properties, class by class from the most
    // derived one, and ends at UIView: UIResponder and NSObject add nothing. Building it this way
    // keeps the test valid when a class gains a property.
    for (const Class* cls : { BVQueryTestFancyButton::staticClass(), BVQueryTestButton::staticClass(), UIControl::staticClass(), UIView::staticClass() }) {
        Ref<NSArray> own = Private::propertiesForType(cls);
        for (const Ref<NSObject>& entry : *own)
            expected.push_back(objc_cast<BVProperty>(entry.get())->name() + " " + objc_cast<BVProperty>(entry.get())->type());
    }
    // These 15 entries follow the declared ones in this order. Names and type encodings are
    // compared as exact text, including the quoted field names that center has and the rectangles
    // lack.
    for (const char* fixed : {
             "frame {CGRect={CGPoint=ff}{CGSize=ff}}", "bounds {CGRect={CGPoint=ff}{CGSize=ff}}", "center {CGPoint=\"x\"f\"y\"f}",
             "contentScaleFactor f", "isMultipleTouchEnabled c", "isExclusiveTouch c", "autoresizesSubviews c", "clipsToBounds c",
             "backgroundColor @\"UIColor\"", "alpha f", "isOpaque c", "clearsContextBeforeDrawing c", "isHidden c",
             "isUserInteractionEnabled c", "contentStretch {CGRect={CGPoint=ff}{CGSize=ff}}" })
        expected.push_back(fixed);

    std::vector<std::string> actual;
    Ref<NSArray> descriptors = BVElementsHelper::propertiesForViewType(BVQueryTestFancyButton::staticClass());
    for (const Ref<NSObject>& entry : *descriptors) {
        auto* property = objc_cast<BVProperty>(entry.get());
        ASSERT_TRUE(property);
        actual.push_back(property->name() + " " + property->type());
    }
    EXPECT_EQ(actual, expected);
    // With 15 fixed entries, a larger count proves that declared properties were found. Without
    // this check two lists holding only the fixed part would compare equal.
    EXPECT_GT(expected.size(), 15u) << "UIView's own declared properties are listed";
}

TEST(BVElementsHelperStatic, IdentifierIsTheAddressAsPercentP)
{
    auto view = make<UIView>(CGRectZero);
    // Compared with formatted text and not with a literal, because the output of %p depends on the
    // C library, above all for null.
    EXPECT_EQ(BVElementsHelper::getIdentifierForElement(view.get()), objc::format("%p", static_cast<const void*>(view.get())));
    EXPECT_EQ(BVElementsHelper::getIdentifierForElement(nullptr), objc::format("%p", static_cast<const void*>(nullptr)));
}

TEST(BVElementsHelperStatic, HashOfPaths)
{
    // The literal pins the digest of no paths; the next check ties the local md5 helper to the
    // same value, so the helper can be used for the other cases.
    EXPECT_EQ(BVElementsHelper::navHashOfPaths({}), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(BVElementsHelper::navHashOfPaths({}), md5(""));
    EXPECT_EQ(BVElementsHelper::navHashOfPaths({ "/A" }), md5("/A"));
    // Paths are joined by a bar with none at the end, and the digest is taken over the joined
    // text.
    EXPECT_EQ(BVElementsHelper::navHashOfPaths({ "/A", "/A/B" }), md5("/A|/A/B"));
}

TEST_F(BVElementsHelperTest, ElementLayoutOverWindowsAndHiddenSubtrees)
{
    auto container = addView(window.get(), CGRectMake(0, 0, 320, 200));
    auto label = addUILabel(container.get(), CGRectMake(10, 10, 100, 20), "A");
    auto hidden = addView(container.get(), CGRectMake(0, 50, 100, 100));
    hidden->setHidden(true);
    auto underHidden = addView(hidden.get(), CGRectMake(0, 0, 10, 10));
    // Sits between container and last, so the test can see that leaving out one sibling does not
    // disturb the order of the others or cut the list short.
    auto breadcrumb = makeNamed<UIView>("UIStatusBarBreadcrumbItemView", CGRectMake(0, 300, 50, 20));
    window->addSubview(breadcrumb.get());
    auto underBreadcrumb = addView(breadcrumb.get(), CGRectMake(0, 0, 10, 10));
    auto last = addView(window.get(), CGRectMake(0, 400, 10, 10));

    auto second = addWindow(make<UIWindow>(CGRectMake(0, 0, 320, 568)));
    auto inSecond = addView(second.get(), CGRectMake(0, 0, 20, 20));
    // A window of this class is left out together with its content, unlike the plain second
    // window.
    auto classic = addWindow(makeNamed<UIWindow>("UIClassicWindow", CGRectMake(0, 0, 320, 568)));
    auto inClassic = addView(classic.get(), CGRectMake(0, 0, 20, 20));

    json payload = getElements();
    EXPECT_EQ(payload["result"], (json { { "code", BVResultCodeSuccess }, { "reason", "success" } })) << payload.dump();
    const json& elements = payload["params"]["elements"];
    ASSERT_TRUE(elements.is_array());

    // One element per recordable window, in the window list's order.
    std::vector<std::string> expectedWindows;
    // The expected order comes from the live window list, so the test does not depend on where the
    // key window is placed or on what other windows exist.
    Ref<NSArray> windows = TactoAdditions::windowsWithKeyWindow(UIApplication::sharedApplication());
    for (const Ref<NSObject>& entry : *windows) {
        if (entry.get() != classic.get())
            expectedWindows.push_back(identifierOf(objc_cast<UIView>(entry.get())));
    }
    std::vector<std::string> windowIdentifiers;
    for (const json& element : elements)
        windowIdentifiers.push_back(element["identifier"]);
    EXPECT_EQ(windowIdentifiers, expectedWindows);

    forEachElement(elements, [](const json& element) {
        // A failed assertion leaves this lambda for the current element only; the visit then goes
        // on with the next one.
        ASSERT_TRUE(element.is_object());
        EXPECT_EQ(element.size(), std::size(kElementKeys)) << element.dump();
        for (const char* key : kElementKeys)
            EXPECT_TRUE(element.contains(key)) << key;
        EXPECT_EQ(element["platformKey"], "ios");
        EXPECT_TRUE(element["properties"].is_object());
        EXPECT_TRUE(element["children"].is_array());
    });

    const json* windowElement = findElement(elements, identifierOf(window.get()));
    ASSERT_TRUE(windowElement);
    EXPECT_EQ((*windowElement)["type"], "UIWindow");
    EXPECT_EQ((*windowElement)["typeChain"], "UIWindow::UIView::UIResponder::NSObject");
    // The breadcrumb and its subtree are left out; the order is the subviews'.
    EXPECT_EQ(childIdentifiers(*windowElement), (std::vector<std::string> { identifierOf(container.get()), identifierOf(last.get()) }));
    EXPECT_FALSE(findElement(elements, identifierOf(underBreadcrumb.get())));
    // The first child is container, as the check above has shown. The hidden view is listed beside
    // the label.
    EXPECT_EQ(childIdentifiers((*windowElement)["children"][0]), (std::vector<std::string> { identifierOf(label.get()), identifierOf(hidden.get()) }));

    // Hidden views are recordable: they are listed, reading as hidden.
    const json* hiddenElement = findElement(elements, identifierOf(hidden.get()));
    ASSERT_TRUE(hiddenElement);
    EXPECT_EQ(childIdentifiers(*hiddenElement), (std::vector<std::string> { identifierOf(underHidden.get()) }));
    // Accepts the flag as a JSON boolean or as the number 1.
    EXPECT_TRUE((*hiddenElement)["properties"]["isHidden"] == true || (*hiddenElement)["properties"]["isHidden"] == 1) << (*hiddenElement)["properties"].dump();

    EXPECT_TRUE(findElement(elements, identifierOf(inSecond.get())));
    EXPECT_FALSE(findElement(elements, identifierOf(classic.get())));
    EXPECT_FALSE(findElement(elements, identifierOf(inClassic.get())));

    const json* labelElement = findElement(elements, identifierOf(label.get()));
    ASSERT_TRUE(labelElement);
    EXPECT_EQ((*labelElement)["type"], "UILabel");
    EXPECT_EQ((*labelElement)["typeChain"], "UILabel::UIView::UIResponder::NSObject");
    EXPECT_EQ((*labelElement)["properties"]["text"], "A");
    EXPECT_TRUE((*labelElement)["properties"]["font"].is_string()) << (*labelElement)["properties"].dump();
    EXPECT_EQ((*labelElement)["properties"]["numberOfLines"], 1);
    // Rectangles are written as text, origin first and then size: x 10, y 10, width 100, height
    // 20.
    EXPECT_EQ((*labelElement)["properties"]["frame"], "{{10, 10}, {100, 20}}");
}

TEST_F(BVElementsHelperTest, PropertiesLeaveOutWhatCannotBeReadAndNullNonFiniteNumbers)
{
    auto odd = make<BVElementsOddView>(CGRectMake(0, 0, 40, 40));
    window->addSubview(odd.get());
    // NaN can be read without trouble but has no JSON form, which makes it a different case from
    // the unreadable properties below.
    odd->setAlpha(std::numeric_limits<CGFloat>::quiet_NaN());

    json properties = BVElementsHelper::propertiesForView(odd.get());
    // What cannot be read is absent from the object, whereas a number that is not finite keeps its
    // key with a null value.
    EXPECT_FALSE(properties.contains("explode")) << "a getter that throws";
    EXPECT_FALSE(properties.contains("skew")) << "a type no value class takes";
    EXPECT_FALSE(properties.contains("transform")) << "a type no value class takes";
    EXPECT_EQ(properties["level"], 7);
    // Presence is asserted first because indexing a mutable object with a missing key would insert
    // a null, and the null check would then pass for the wrong reason.
    ASSERT_TRUE(properties.contains("alpha"));
    EXPECT_TRUE(properties["alpha"].is_null()) << properties["alpha"].dump();

    // The whole reply stays valid JSON text (getElements parses it).
    json payload = getElements();
    const json* element = findElement(payload["params"]["elements"], identifierOf(odd.get()));
    ASSERT_TRUE(element);
    EXPECT_TRUE((*element)["properties"]["alpha"].is_null());
}

// The walk reads each class's getters once and writes text; the factory's
// one-at-a-time reading through key-value coding must give the same members:
// for each name, the last descriptor that yields a value.
TEST_F(BVElementsHelperTest, PropertiesMatchTheFactoryReadingOneByOne)
{
    // The quotes and the newline make the walk's own text writing escape them; a missing escape
    // would break the parse or change the value.
    auto label = addUILabel(window.get(), CGRectMake(1, 2, 30, 40), "Text \"quoted\"\n", 3);
    auto odd = make<BVElementsOddView>(CGRectMake(0, 0, 40, 40));
    odd->setBackgroundColor(UIColor::colorWithRed(0.25, 0.5, 1, 0.75).get());
    odd->setHidden(true);
    auto button = make<BVQueryTestFancyButton>(CGRectMake(5, 5, 20, 20));
    // Covers a platform class, a class with unreadable properties, a deeper class chain and a
    // window. The odd view and the button are in no window, so reading properties does not need
    // one.
    for (UIView* view : { static_cast<UIView*>(label.get()), static_cast<UIView*>(odd.get()), static_cast<UIView*>(button.get()), static_cast<UIView*>(window.get()) }) {
        json expected = json::object();
        Ref<NSArray> descriptors = BVElementsHelper::propertiesForViewType(view->isa());
        for (const Ref<NSObject>& entry : *descriptors) {
            auto* descriptor = objc_cast<BVProperty>(entry.get());
            Ref<BVValue> value;
            try {
                // A later descriptor with the same name overwrites the earlier value, but only
                // when it yields one. A refusal, a null value or an exception leaves the earlier
                // value in place.
                if (BVValueFactory::factory()->valueOfProperty(descriptor, view, &value) && value)
                    expected[descriptor->name()] = value->jsonValue();
            } catch (...) {
            }
        }
        // Guards against two empty or nearly empty objects comparing equal.
        EXPECT_GT(expected.size(), 20u) << view->isa()->name();
        // Through the wire form, where a number that is not finite is null.
        EXPECT_EQ(BVElementsHelper::propertiesForView(view), wireForm(expected)) << view->isa()->name();
    }
}

TEST_F(BVElementsHelperTest, ScreenshotIsNeverAdded)
{
    addUILabel(window.get(), CGRectMake(0, 0, 100, 20), "A");
    // The second request asks for a screenshot explicitly, and the reply must still hold the same
    // two members. Object keys are iterated in sorted order, so the list can be compared directly.
    for (const json& params : { json::object(), json { { "screenshot", true } } }) {
        json payload = getElements(params);
        ASSERT_TRUE(payload["params"].is_object()) << payload.dump();
        std::vector<std::string> keys;
        for (const auto& [key, value] : payload["params"].items())
            keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string> { "elements", "navHash" })) << params.dump();
    }
}

// The command thread waits for the main-thread walk.
TEST_F(BVElementsHelperTest, AnswersFromTheCommandThread)
{
    // The label is added on the main thread, while the command is answered from another one;
    // finding the label in the reply shows that the walk saw the live views.
    auto label = addUILabel(window.get(), CGRectMake(0, 0, 100, 20), "A");
    std::thread::id replyThread;
    // Real time bounds the wait (the watchdog), not a count of spins: on the
    // manual clock a spin takes no time, and a loaded machine may need more.
    json payload = wireForm(bv_command_test::replyFromCommandThread(automation.get(), message(json::object()), [&] { replyThread = std::this_thread::get_id(); }));
    EXPECT_NE(replyThread, std::this_thread::get_id());
    EXPECT_TRUE(findElement(payload["params"]["elements"], identifierOf(label.get())));
}

TEST_F(BVElementsHelperTest, IdentifiersFindTheirViewsAgain)
{
    auto container = addView(window.get(), CGRectMake(0, 0, 320, 200));
    addUILabel(container.get(), CGRectMake(10, 10, 100, 20), "A");
    addTo<BVQueryTestFancyButton>(container.get(), CGRectMake(10, 40, 100, 20));
    auto second = addWindow(make<UIWindow>(CGRectMake(0, 0, 320, 568)));
    addView(second.get(), CGRectMake(0, 0, 20, 20));

    json elements = getElements()["params"]["elements"];
    int checked = 0;
    forEachElement(elements, [&](const json& element) {
        UIView* found = BVQueryHelper::findViewWithIdentifier(element["identifier"].get<std::string>());
        // The lookup goes from the text back to a view, and its class and identifier must both
        // agree with the element. This holds while the views are alive, since the identifier is an
        // address.
        ASSERT_TRUE(found) << element["identifier"];
        EXPECT_EQ(NSStringFromClass(found->isa()), element["type"]);
        EXPECT_EQ(identifierOf(found), element["identifier"]);
        ++checked;
    });
    // The six are the app window, container, label, button, second window and its view. It is a
    // lower bound because other windows may be listed too, and it keeps an empty tree from
    // passing.
    EXPECT_GE(checked, 6);
}

TEST_F(BVElementsHelperTest, NavHashFollowsTheControllersOfTheKeyWindow)
{
    auto root = make<BVElementsRootController>();
    auto navigation = make<UINavigationController>(root.get());
    window->setRootViewController(navigation.get());
    auto label = addUILabel(root->view(), CGRectMake(10, 100, 100, 20), "A");
    // The second label lies under the same controller as the first, yet the path must enter the
    // hash once.
    addUILabel(root->view(), CGRectMake(10, 130, 100, 20), "B");

    std::string first = navHash();
    // Each controller path once, in the order the walk meets it.
    EXPECT_EQ(first, md5("/UINavigationController|/UINavigationController/BVElementsRootController"));
    // Both walks must agree here, as no view in this tree is left out by the recordability rules.
    EXPECT_EQ(BVElementsHelper::getNavHash(), first);

    label->setText(std::string("changed"));
    EXPECT_EQ(navHash(), first) << "a label's text is not navigation";

    auto detail = make<BVElementsDetailController>();
    // Pushed without animation, so the new controller is in place when the hash is read on the
    // next line.
    navigation->pushViewController(detail.get(), false);
    std::string pushed = navHash();
    EXPECT_NE(pushed, first);
    EXPECT_EQ(BVElementsHelper::getNavHash(), pushed);

    navigation->popViewControllerAnimated(false);
    // Popping brings back the first hash, so the value depends on the controllers now shown and
    // not on the history of the navigation.
    EXPECT_EQ(navHash(), first);
}

TEST_F(BVElementsHelperTest, WithoutControllersTheHashIsTheDigestOfNothing)
{
    addUILabel(window.get(), CGRectMake(0, 0, 100, 20), "A");
    // There is a view in the window but no controller, so there are no paths and the digest is
    // that of an empty text.
    EXPECT_EQ(navHash(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(BVElementsHelper::getNavHash(), "d41d8cd98f00b204e9800998ecf8427e");
}

// The record's walk also enters what the tree leaves out.
TEST_F(BVElementsHelperTest, RecordHashEntersNonRecordableViews)
{
    auto breadcrumb = makeNamed<UIView>("UIStatusBarBreadcrumbItemView", CGRectMake(0, 300, 50, 20));
    window->addSubview(breadcrumb.get());
    auto hiddenController = make<BVElementsDetailController>();
    // The controller's view lies inside a view that the tree skips. The command therefore meets no
    // controller and gives the empty hash, while getNavHash() enters the subtree and finds one
    // path.
    breadcrumb->addSubview(hiddenController->view());

    EXPECT_EQ(navHash(), BVElementsHelper::kEmptyNavHash);
    EXPECT_EQ(BVElementsHelper::getNavHash(), md5("/BVElementsDetailController"));
}

TEST_F(BVElementsHelperTest, AlertWindowIsListedAndGivesTheHash)
{
    auto root = make<BVElementsRootController>();
    // With a root controller the app window would give a hash that is not empty, so the empty one
    // expected below shows that the alert's window was used.
    window->setRootViewController(root.get());
    auto alert = make<UIAlertView>("Title", "Message", nullptr, "Cancel", std::vector<std::string> { "OK" });
    alert->show();
    ASSERT_TRUE(alert->alertWindow());

    // The payload is kept in a local because elements and the pointers found in it refer to its
    // contents.
    json payload = getElements();
    const json& elements = payload["params"]["elements"];
    const json* alertWindow = findElement(elements, identifierOf(alert->alertWindow()));
    ASSERT_TRUE(alertWindow);
    const json* alertElement = findElement(elements, identifierOf(alert.get()));
    ASSERT_TRUE(alertElement);
    EXPECT_EQ((*alertElement)["type"], "UIAlertView");
    EXPECT_TRUE(findElement(elements, identifierOf(window.get()))) << "the app window stays listed";
    // The hash now comes from the alert's window, which holds no controller.
    EXPECT_EQ(payload["params"]["navHash"], BVElementsHelper::kEmptyNavHash);

    // Dismissed without animation, so the app window supplies the hash again by the next call.
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(navHash(), md5("/BVElementsRootController"));
}

TEST_F(BVElementsHelperTest, ElementRecordHoldsQueryAndHash)
{
    auto logs = std::make_shared<std::vector<std::string>>();
    auto* builder = BVQueryBuilder::sharedBuilder();
    // Restored however the test ends.
    struct Restore {
        NSLogSink sink;
        std::shared_ptr<const BVQueryBuilder::Identifiers> identifiers;
        // Puts back the previous log sink and identifier table when the scope ends, also after a
        // failed assertion returns early. A null table is restored as an empty one.
        ~Restore()
        {
            NSLogSetSink(sink);
            BVQueryBuilder::sharedBuilder()->setQueryBuilderIdentifiers(identifiers ? *identifiers : BVQueryBuilder::Identifiers {});
        }
    } restore { NSLogSetSink([logs](const std::string& line) { logs->push_back(line); }), builder->queryBuilderIdentifiers() };
    // Set after the old table has been saved in restore. The table names tag as an identifier for
    // UIView, and the label carries tag 5.
    builder->setQueryBuilderIdentifiers({ { "UIView", { "tag" } } });
    auto root = make<BVElementsRootController>();
    window->setRootViewController(root.get());
    auto label = addUILabel(root->view(), CGRectMake(10, 100, 100, 20), "A", 5);

    Ref<BVElement> element = BVElement::elementWithView(label.get());
    ASSERT_TRUE(element->query());
    // The query is run again and must lead back to the same label, so its meaning is tested and
    // not its exact wording.
    EXPECT_EQ(viewOf(JSON::jsonQuery(element->query())->execute()), label.get());
    // The record starts with an empty list and an empty identifier, not with nulls, so both can be
    // used without a null check.
    ASSERT_TRUE(element->elements());
    EXPECT_EQ(element->elements()->count(), 0u);
    EXPECT_EQ(element->identifier()->UTF8String(), "");
    EXPECT_EQ(element->navHash()->UTF8String(), md5("/BVElementsRootController"));

    // A view outside every window has no query; the hash is still a text.
    auto loose = make<UIView>(CGRectMake(0, 0, 10, 10));
    Ref<BVElement> looseElement = BVElement::elementWithView(loose.get());
    EXPECT_FALSE(looseElement->query());
    ASSERT_FALSE(logs->empty());
    // The failed search for the loose view is reported as the last log line; creating the record
    // still succeeds.
    EXPECT_EQ(logs->back(), "ERROR: Failed to find view of type - UIView.");
    // The hash describes the key window's controllers and not the given view, so it equals the
    // label's.
    EXPECT_EQ(looseElement->navHash()->UTF8String(), md5("/BVElementsRootController"));

}

}
