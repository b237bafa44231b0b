/*
 * Drives the keyboard and the text controls as outside automation does, through class names, key
 * names and selectors looked up at run time. The fixture puts a text field with a recording
 * delegate and target into the window; the tests focus it, type through `simulate` and compare the
 * text with what the delegate and target noted. Later tests exchange method entries on the shared
 * classes to see which calls pass through them. Such an exchange outlasts the test's objects, so
 * each of those tests exchanges the entries back at its end.
 */
#include "TextInputTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "MessageSendSuper.h"
#include "UIKeyboardSyntheticTouch.h"
#include "UISearchBar.h"
#include "UITextView.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

class KeyboardTest : public TextInputTest {
protected:
    void SetUp() override
    {
        // The window used below is inherited, so the base is set up first.
        TextInputTest::SetUp();
        // The field covers y 80 to 111, clear of the fields that a later test adds at 130 and 180,
        // so a tap on one of those cannot land here.
        field = make<UITextField>(CGRectMake(20, 80, 280, 31));
        window->addSubview(field.get());
        delegate = make<TextInputTestDelegate>();
        field->setDelegate(delegate.get());
        target = make<TextInputTestTarget>();
        field->addTarget(target.get(), "changed:"_sel, UIControlEventEditingChanged);
    }

    // Goes through the selector instead of a C++ method, so the runtime entry itself is under
    // test. The temporary string lives until the whole call expression ends, which covers the
    // send.
    static void simulate(UIView* keyboard, const std::string& character)
    {
        msgSend(keyboard, "simulateTouchForCharacter:errorVector:shouldTypeVariants:baseKeyForVariants:"_sel, NSString::create(character).get(),
            CGPointMake(0, 0), true, false);
    }

    Ref<UITextField> field;
    Ref<TextInputTestDelegate> delegate;
    Ref<TextInputTestTarget> target;
};

// Depth-first, the view itself first.
void collect(UIView* view, const char* className, std::vector<UIView*>& out)
{
    // Subclasses match too. The collected pointers own nothing and are good only while the view
    // tree stands.
    if (view->isKindOfClass(NSClassFromString(className)))
        out.push_back(view);
    for (auto& subview : view->subviewList())
        collect(subview.get(), className, out);
}

}

TEST_F(KeyboardTest, PrivateClassesAndKeyNamesAreFoundByName)
{
    for (const char* name : { "UITextEffectsWindow", "UIKeyboardLayoutStar", "UIKBKeyView", "UIKeyboardSyntheticTouch", "UIKBTree", "UIKeyboard" })
        EXPECT_TRUE(NSClassFromString(name)) << name;
    // Asked of the classes, not of instances, so no keyboard has to be up yet.
    EXPECT_TRUE(NSClassFromString("UIKeyboardLayoutStar")->instancesRespondToSelector("simulateTouchForCharacter:errorVector:shouldTypeVariants:baseKeyForVariants:"_sel));
    EXPECT_TRUE(NSClassFromString("UIKeyboardSyntheticTouch")->instancesRespondToSelector("_setLocationInWindow:resetPrevious:"_sel))
        << "the agent's patch then has nothing to add";

    field->becomeFirstResponder();
    // The keyboard window is among the application's windows, found by class name.
    UIWindow* keyboardWindow = nullptr;
    // If several windows matched, the last would win; if none does, the pointer stays null and the
    // assertion below ends the test before it is used.
    for (auto& each : UIApplication::sharedApplication()->windowList()) {
        if (NSStringFromClass(each->isa()) == "UITextEffectsWindow")
            keyboardWindow = each.get();
    }
    ASSERT_TRUE(keyboardWindow);
    std::vector<UIView*> layouts;
    collect(keyboardWindow, "UIKeyboardLayoutStar", layouts);
    ASSERT_EQ(layouts.size(), 1u);
    std::vector<UIView*> keys;
    collect(layouts.front(), "UIKBKeyView", keys);
    ASSERT_GT(keys.size(), 30u);

    std::vector<std::string> names;
    for (UIView* keyView : keys) {
        ASSERT_TRUE(keyView->respondsToSelector("key"_sel));
        Ref<NSObject> key = msgSend<Ref<NSObject>>(keyView, "key"_sel);
        ASSERT_TRUE(key && key->respondsToSelector("name"_sel) && key->respondsToSelector("properties"_sel) && key->respondsToSelector("displayTypeHint"_sel));
        names.push_back(text(objc_cast<NSString>(key->valueForKey("name").get())));
        // `held` keeps the dictionary alive for the rest of the pass, because `properties` and
        // `hint` are plain pointers into it.
        Ref<NSObject> held = key->valueForKey("properties");
        auto* properties = objc_cast<NSDictionary>(held.get());
        ASSERT_TRUE(properties);
        auto* hint = objc_cast<NSNumber>(properties->objectForKey("KBdisplayTypeHint"));
        ASSERT_TRUE(hint) << names.back();
        EXPECT_NE(hint->longLongValue(), 0) << names.back();
        // The hint can be read from the dictionary or by selector, and both ways must agree.
        EXPECT_EQ(msgSend<long>(key.get(), "displayTypeHint"_sel), hint->longLongValue());
        EXPECT_FALSE(keyView->isUserInteractionEnabled()) << "touches land on the keyboard view";
    }
    // Exactly one of each: none would mean a missing key, and two would make a lookup by name
    // ambiguous.
    for (const char* special : { "Return-Key", "Enter-Key", "Dismiss-Key", "Shift-Key", "Delete-Key", "More-Key", "Space-Key", "q", "m" })
        EXPECT_EQ(std::count(names.begin(), names.end(), special), 1) << special;

    // The keyboard is the hit view under a key, so a recorded touch names it.
    UIKBKeyView* returnKey = layout()->keyViewNamed("Return-Key");
    // The window's hit test takes window coordinates, so the key's bounds are converted first. The
    // key views have interaction switched off, which is why the hit falls through to the layout
    // view.
    CGRect frame = returnKey->convertRectToView(returnKey->bounds(), keyboardWindow);
    EXPECT_EQ(keyboardWindow->hitTest({ CGRectGetMidX(frame), CGRectGetMidY(frame) }, nullptr), layouts.front());
}

TEST_F(KeyboardTest, SimulatedTouchesTypeThroughTheDelegate)
{
    field->becomeFirstResponder();
    UIKeyboardLayoutStar* keys = layout();
    // Eight strings go in and seven are expected to arrive. The seventh must leave no trace in the
    // text, in the delegate's replacements or in the change events.
    for (const char* character : { "H", "i", " ", "4", "!", "\xC3\xA9", "\xEF\xBF\xBD", "\xF0\x9F\x98\x80" })
        simulate(keys, character);
    EXPECT_EQ(text(field->text()), "Hi 4!\xC3\xA9\xF0\x9F\x98\x80") << "keys for some, direct insertion for the rest, the lone half dropped";
    EXPECT_EQ(delegate->replacements, (std::vector<std::string> { "H", "i", " ", "4", "!", "\xC3\xA9", "\xF0\x9F\x98\x80" }));
    EXPECT_EQ(target->textsAtChange.size(), 7u);
    // "Hi 4!" takes five units and the accented letter one more, so the last insertion starts at 6
    // and replaces nothing.
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(6, 0)) << "ranges count UTF-16 units";

    // A refusing delegate blocks simulated keys too.
    delegate->allowChanges = false;
    simulate(keys, "x");
    EXPECT_EQ(text(field->text()), "Hi 4!\xC3\xA9\xF0\x9F\x98\x80");

    // "\n" is the Return key.
    simulate(keys, "\n");
    // Changes are still refused at this point, yet Return is asked about, since it has a delegate
    // method of its own.
    EXPECT_EQ(delegate->count("textFieldShouldReturn:"), 1);

    // Deleting removes a whole surrogate pair.
    delegate->allowChanges = true;
    field->deleteBackward();
    // The last character takes two UTF-16 units, so the text is 8 units long and one deletion
    // covers units 6 and 7. Removing a single unit would leave half a pair behind.
    EXPECT_EQ(delegate->ranges.back(), NSMakeRange(6, 2));
    EXPECT_EQ(text(field->text()), "Hi 4!\xC3\xA9");
}

namespace {

// A field that chains its C++ override to the platform's.
class KeyboardTestField : public UITextField {
    OBJC_CLASS(KeyboardTestField, UITextField)
public:
    using UITextField::UITextField;
    int becomes = 0;
    // This class registers no runtime entry for the selector, so a send finds the inherited one
    // and reaches this override from there. Without the chained call the field would be counted
    // but never focused.
    bool becomeFirstResponderImpl() override
    {
        ++becomes;
        return UITextField::becomeFirstResponderImpl();
    }
};
OBJC_IMPLEMENT_CLASS(KeyboardTestField)

// A field with its own runtime entry for the selector, chaining to its
// superclass's entry as an overriding method does.
class KeyboardTestRuntimeField : public UITextField {
    OBJC_CLASS(KeyboardTestRuntimeField, UITextField)
public:
    using UITextField::UITextField;
    int becomes = 0;
    bool overridingBecome()
    {
        ++becomes;
        // The lookup starts at the superclass. An ordinary send to `this` would find this same
        // method again and never end.
        return msgSendSuper<bool>(this, UITextField::staticClass(), "becomeFirstResponder"_sel);
    }
    static void describe(objc::ClassBuilder<KeyboardTestRuntimeField>& b)
    {
        // Registering under the platform's selector makes a lookup on this class stop here before
        // it reaches any inherited entry.
        b.method<&KeyboardTestRuntimeField::overridingBecome>("becomeFirstResponder");
    }
};
OBJC_IMPLEMENT_CLASS(KeyboardTestRuntimeField)

int g_hookedBecomes = 0;
// Once the entries are exchanged, the `keyboardtest_` selector leads to the original method, so
// this send passes the call on. Before the exchange that selector leads back here, and the call
// would recurse without end.
bool hookedBecome(NSObject* self, SEL)
{
    ++g_hookedBecomes;
    return msgSend<bool>(self, "keyboardtest_becomeFirstResponder"_sel);
}

}

TEST_F(KeyboardTest, AnExchangeOnTheResponderSeesEverySubclassFocusChange)
{
    Class* responder = UIResponder::staticClass();
    // The new method has to be on the class before it can be exchanged. The type string says that
    // it returns a bool and takes the receiver and the selector.
    ASSERT_TRUE(class_addMethod(responder, "keyboardtest_becomeFirstResponder"_sel, objc::imp(&hookedBecome), "B@:"));
    ASSERT_TRUE(objc::exchangeInstanceMethods(responder, "becomeFirstResponder"_sel, "keyboardtest_becomeFirstResponder"_sel, nullptr));
    g_hookedBecomes = 0;

    auto plainField = make<KeyboardTestField>(CGRectMake(20, 130, 280, 31));
    auto runtimeField = make<KeyboardTestRuntimeField>(CGRectMake(20, 180, 280, 31));
    window->addSubview(plainField.get());
    window->addSubview(runtimeField.get());

    // The point lies inside `plainField`, which covers x 20 to 300 and y 130 to 161. Focusing by
    // touch shows that the platform's own focus change passes through the exchanged entry as well.
    tap(window.get(), { 100, 145 });
    EXPECT_TRUE(plainField->isFirstResponder());
    EXPECT_EQ(plainField->becomes, 1);
    EXPECT_EQ(g_hookedBecomes, 1);

    EXPECT_TRUE(runtimeField->becomeFirstResponder());
    EXPECT_EQ(runtimeField->becomes, 1);
    EXPECT_EQ(g_hookedBecomes, 2) << "the override's chained call reaches the exchanged entry";
    EXPECT_TRUE(runtimeField->isEditing());

    field->becomeFirstResponder();
    EXPECT_EQ(g_hookedBecomes, 3);
    // A second exchange undoes the first. Left out, the hook would go on running for every
    // responder in the tests that follow.
    ASSERT_TRUE(objc::exchangeInstanceMethods(responder, "becomeFirstResponder"_sel, "keyboardtest_becomeFirstResponder"_sel, nullptr));
}

namespace {

std::vector<std::string> g_delegateSetters;
void hookedSetDelegate(NSObject* self, SEL, NSObject* delegate)
{
    // Notes the receiver's actual class, so a subclass that inherits the exchanged entry appears
    // under its own name.
    g_delegateSetters.push_back(NSStringFromClass(self->isa()));
    msgSend(self, "keyboardtest_setDelegate:"_sel, delegate);
}

}

TEST_F(KeyboardTest, AnExchangeOfSetDelegateSeesEveryTextControl)
{
    const char* classes[] = { "UITextField", "UITextView", "UISearchBar" };
    for (const char* name : classes) {
        Class* cls = NSClassFromString(name);
        ASSERT_TRUE(class_addMethod(cls, "keyboardtest_setDelegate:"_sel, objc::imp(&hookedSetDelegate), "v@:@")) << name;
        ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "setDelegate:"_sel, "keyboardtest_setDelegate:"_sel, nullptr)) << name;
    }
    // Cleared before the controls are made, because making the search bar already sets a delegate.
    // That is why the bar's inner field comes first in the expected list, ahead of the text view
    // whose delegate is set explicitly.
    g_delegateSetters.clear();
    auto textView = make<UITextView>();
    auto bar = make<UISearchBar>();
    auto other = make<UITextField>();
    textView->setDelegate(delegate.get());
    bar->setDelegate(delegate.get());
    other->setDelegate(delegate.get());
    EXPECT_EQ(g_delegateSetters, (std::vector<std::string> { "UISearchBarTextField", "UITextView", "UISearchBar", "UITextField" }))
        << "the bar's inner field takes the bar as delegate through the same setter";
    // Reading the delegates back proves that the hook handed each call on to the original setter
    // and did not merely note it.
    EXPECT_EQ(textView->delegate(), delegate.get());
    EXPECT_EQ(bar->delegate(), delegate.get());
    EXPECT_EQ(bar->searchField()->delegate(), bar.get());
    for (const char* name : classes)
        ASSERT_TRUE(objc::exchangeInstanceMethods(NSClassFromString(name), "setDelegate:"_sel, "keyboardtest_setDelegate:"_sel, nullptr)) << name;
}
