/*
 * Checks which text input traits each text control declares as its own properties, and that
 * key-value coding and the C++ accessors reach the same stored value. The first test compares the
 * declarations by name and order, as found in the runtime class. The second writes through one
 * route and reads through another, then tries keys that a control must not have.
 */
#include "UIKitTestSupport.h"

#include "NSValue.h"
#include "UISearchBar.h"
#include "UITextField.h"
#include "UITextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The order matters: this list is also what UITextField is expected to declare.
const std::vector<std::string> kEveryTrait { "autocapitalizationType", "autocorrectionType", "spellCheckingType", "keyboardType",
    "keyboardAppearance", "returnKeyType", "enablesReturnKeyAutomatically", "secureTextEntry" };

// The traits among the class's own properties, in the order it declares them.
std::vector<std::string> declaredTraitsOf(Class* cls)
{
    std::vector<std::string> found;
    for (const objc::Property& property : cls->properties()) {
        // Filters by name but keeps the class's order, so a trait declared in another place makes
        // the comparison fail.
        if (std::find(kEveryTrait.begin(), kEveryTrait.end(), property.name) != kEveryTrait.end())
            found.push_back(property.name);
    }
    return found;
}

}

TEST(TextInputTraitProperties, EachControlDeclaresItsOwnTraitsInItsOwnOrder)
{
    struct Case {
        Class* cls;
        std::vector<std::string> traits;
    };
    const Case cases[] = {
        { UITextField::staticClass(), kEveryTrait },
        { UITextView::staticClass(), { "autocapitalizationType", "autocorrectionType", "spellCheckingType", "keyboardType", "returnKeyType" } },
        { UISearchBar::staticClass(), { "autocapitalizationType", "autocorrectionType", "keyboardType", "spellCheckingType" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        EXPECT_EQ(declaredTraitsOf(c.cls), c.traits);
        // Where the property is absent both sides are null. Only the text field may have it, and
        // its getter must be the "is" form, not the property's own name.
        EXPECT_EQ(c.cls->property("secureTextEntry") ? c.cls->property("secureTextEntry")->getter : nullptr,
            c.cls == UITextField::staticClass() ? sel_registerName("isSecureTextEntry") : nullptr);
    }
}

TEST(TextInputTraitProperties, KeyValueCodingReachesWhereEachControlKeepsItsTraits)
{
    auto field = make<UITextField>();
    field->setValue(NSNumber::numberWithInteger(UIKeyboardTypeEmailAddress), "keyboardType");
    field->setValue(NSNumber::numberWithBool(true), "secureTextEntry");
    EXPECT_EQ(field->keyboardType(), UIKeyboardTypeEmailAddress);
    EXPECT_TRUE(field->isSecureTextEntry());
    // Two characters give two bullets, so the length still shows.
    field->setText("ab");
    EXPECT_EQ(field->displayText(), "\u2022\u2022") << "secure entry draws bullets";

    auto view = make<UITextView>();
    view->setValue(NSNumber::numberWithInteger(UIReturnKeyDone), "returnKeyType");
    EXPECT_EQ(view->returnKeyType(), UIReturnKeyDone);
    // Calls the getter through the key input interface, which could otherwise answer with a
    // default of its own.
    EXPECT_EQ(static_cast<UIKeyInput*>(view.get())->returnKeyType(), UIReturnKeyDone) << "the keyboard reads the same trait";
    // The text view doesn't declare this trait, so looking it up by key raises an exception.
    EXPECT_THROW(view->valueForKey("secureTextEntry"), NSException);

    // The search bar's traits are its field's.
    auto bar = make<UISearchBar>();
    EXPECT_EQ(bar->returnKeyType(), UIReturnKeySearch);
    bar->setValue(NSNumber::numberWithInteger(UITextAutocapitalizationTypeWords), "autocapitalizationType");
    // Written on the bar and read from the field; the next pair goes the other way, so a separate
    // copy in the bar would be caught.
    EXPECT_EQ(bar->searchField()->autocapitalizationType(), UITextAutocapitalizationTypeWords);
    bar->searchField()->setSpellCheckingType(UITextSpellCheckingTypeNo);
    EXPECT_EQ(objc_cast<NSNumber>(bar->valueForKey("spellCheckingType").get())->integerValue(), UITextSpellCheckingTypeNo);
    // The C++ getter above works, yet the bar declares no such property, so the key is unknown.
    EXPECT_THROW(bar->valueForKey("returnKeyType"), NSException);
}
