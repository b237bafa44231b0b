/*
 * Turns JSON text into a live view tree and wires it to an owner object. Loading by name takes the
 * first file that opens in the search folders and hands its text to the parser; a recursive
 * builder then makes one view per description, applying its keys in a fixed order. Helpers check
 * the kind of a value and throw a LayoutError that names its place in the document, which the
 * entry point turns into an NSError. Outlets are only gathered during the build and are set on the
 * owner once the whole tree exists, so a faulty description leaves them untouched.
 */
#include "UILayoutLoader.h"

#include "Class.h"
#include "NSException.h"
#include "NSValue.h"
#include "Runtime.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UIDevice.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIImage.h"
#include "UISearchBar.h"
#include "UISearchDisplayController.h"
#include "UISegmentedControl.h"
#include "UITabBar.h"
#include "UITableView.h"
#include "UITabBarItem.h"
#include "UIToolbar.h"
#include "UIViewController.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using json = nlohmann::ordered_json;

// Carries a fault's text up through the recursive build to loadLayout. It does not derive from
// std::exception, so a handler for that type alone would let it through.
struct LayoutError {
    std::string message;
};

// Being noreturn, it lets functions such as color and typeOfKey end in a call to it without
// returning a value.
[[noreturn]] void fail(std::string message)
{
    throw LayoutError { std::move(message) };
}

// The list is made on first use, so it is ready even for code that runs during static
// initialisation. The reference lets setSearchPaths replace the contents in place.
std::vector<std::string>& folders()
{
    static std::vector<std::string> list { "." };
    return list;
}

double number(const json& value, const std::string& where)
{
    if (!value.is_number())
        fail(where + " must be a number");
    return value.get<double>();
}

// The length must match `count` exactly, so callers can index the result without checking. An item
// that is not a number is reported under the array's own path, without its index.
std::vector<double> numbers(const json& value, size_t count, const std::string& where)
{
    if (!value.is_array() || value.size() != count)
        fail(where + " must be an array of " + std::to_string(count) + " numbers");
    std::vector<double> out;
    for (auto& item : value)
        out.push_back(number(item, where));
    return out;
}

// Array parts are used as they stand, while hex pairs are scaled to 0..1. "#ff8000" gives 1, 128 /
// 255 (about 0.502) and 0, and alpha is 1 when it is left out.
Ref<UIColor> color(const json& value, const std::string& where)
{
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        auto parts = numbers(value, value.size(), where);
        return UIColor::colorWithRed(parts[0], parts[1], parts[2], parts.size() == 4 ? parts[3] : 1);
    }
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        // A '#' with three pairs of digits is 7 characters long, with four pairs 9. Other lengths
        // fall through to the error at the end.
        if (text.size() == 7 || text.size() == 9) {
            // The search starts at index 1 to skip the '#'. Since only hex digits get past it,
            // std::stoi below cannot throw.
            if (text[0] == '#' && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
                // Channel 1 starts at character 3, so "#ff8000" yields "80", which is 128.
                auto channel = [&](size_t index) { return std::stoi(text.substr(1 + 2 * index, 2), nullptr, 16) / 255.0; };
                return UIColor::colorWithRed(channel(0), channel(1), channel(2), text.size() == 9 ? channel(3) : 1);
            }
        }
    }
    fail(where + " must be a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
}

// The value to set, converted by the property's (or ivar's) type encoding.
Ref<NSObject> convert(const json& value, const std::string& type, const std::string& where)
{
    // A JSON null gives a null object whatever the type, so none of the branches below has to deal
    // with it.
    if (value.is_null())
        return nullptr;
    // Structs are boxed in an NSValue because setValue takes an object. Comparing with the
    // encoding from objc::Type keeps these tests in step with what the runtime records for a
    // property.
    if (type == objc::Type<CGRect>::encode()) {
        auto p = numbers(value, 4, where);
        return NSValue::valueWith(CGRectMake(p[0], p[1], p[2], p[3]));
    }
    if (type == objc::Type<CGPoint>::encode()) {
        auto p = numbers(value, 2, where);
        return NSValue::valueWith(CGPointMake(p[0], p[1]));
    }
    if (type == objc::Type<CGSize>::encode()) {
        auto p = numbers(value, 2, where);
        return NSValue::valueWith(CGSizeMake(p[0], p[1]));
    }
    if (type == objc::Type<UIEdgeInsets>::encode()) {
        auto p = numbers(value, 4, where);
        return NSValue::valueWith(UIEdgeInsetsMake(p[0], p[1], p[2], p[3]));
    }
    if (type == objc::Type<bool>::encode()) {
        if (!value.is_boolean())
            fail(where + " must be true or false");
        return NSNumber::numberWith(value.get<bool>());
    }
    // These are the one-letter integer encodings. The size test keeps out longer encodings that
    // merely begin with one of the letters. Fractions are cut toward zero, so 2.7 is set as 2.
    if (type.size() == 1 && std::string_view("cCsSiIlLqQ").find(type[0]) != std::string_view::npos) {
        double n = number(value, where);
        return NSNumber::numberWith(static_cast<long>(n));
    }
    if (type == "d" || type == "f")
        return NSNumber::numberWith(number(value, where));
    if (type == "@\"UIColor\"")
        return color(value, where);
    if (type == "@\"UIImage\"") {
        if (!value.is_string())
            fail(where + " must be an image name");
        // A missing image stops the load with its name in the message, instead of leaving a view
        // without its picture.
        Ref<UIImage> image = UIImage::imageNamed(value.get<std::string>());
        if (!image)
            fail(where + ": no image named \"" + value.get<std::string>() + "\"");
        return image;
    }
    // A property typed as a plain object also takes a string. Object types not named in this
    // function, such as a font, end in the error below.
    if (type == "@\"NSString\"" || type == "@") {
        if (!value.is_string())
            fail(where + " must be a string");
        return NSString::create(value.get<std::string>());
    }
    fail(where + " has a type (" + type + ") that layouts cannot set");
}

std::vector<std::string> strings(const json& value, const std::string& where)
{
    if (!value.is_array())
        fail(where + " must be an array of strings");
    std::vector<std::string> out;
    for (auto& item : value) {
        if (!item.is_string())
            fail(where + " must be an array of strings");
        out.push_back(item.get<std::string>());
    }
    return out;
}

// Looks up an optional key: null means it is absent, while a value of the wrong kind is a fault.
// `is` points to one of json's own tests, such as &json::is_string. The result points into
// `object` and is valid only as long as that lives.
const json* member(const json& object, const char* key, const std::string& where, bool (json::*is)() const noexcept)
{
    // Indexing a const json object with an absent key is undefined, so presence has to be tested
    // first.
    if (!object.contains(key))
        return nullptr;
    const json& value = object[key];
    if (!(value.*is)())
        fail(where + "." + key + " has the wrong kind of value");
    return &value;
}

// A toolbar's button items or a tab bar's items, each an object with
// "title", "tag", "enabled" and, for button items, "system" (a system item
// number), "width", "style" and "action" (sent to the owner); for tab items
// "badgeValue" and "selected".
void buildItems(UIView* view, const json& list, NSObject* owner, const std::string& path)
{
    // Once the check below has passed, a null `toolbar` means that `tabBar` is set, which is why
    // the later branches test only `toolbar`.
    auto* toolbar = objc_cast<UIToolbar>(view);
    auto* tabBar = objc_cast<UITabBar>(view);
    if (!toolbar && !tabBar)
        fail(path + ": only toolbars and tab bars have items");
    if (!list.is_array())
        fail(path + " must be an array");
    std::vector<Ref<UIBarButtonItem>> buttons;
    std::vector<Ref<UITabBarItem>> tabs;
    // Stays null when no entry is marked as selected. When several are, the last one wins.
    Ref<UITabBarItem> selected;
    size_t index = 0;
    for (auto& entry : list) {
        std::string where = path + "[" + std::to_string(index++) + "]";
        if (!entry.is_object())
            fail(where + " must be an object");
        const json* title = member(entry, "title", where, &json::is_string);
        const json* tag = member(entry, "tag", where, &json::is_number);
        const json* enabled = member(entry, "enabled", where, &json::is_boolean);
        Ref<UIBarItem> item;
        if (toolbar) {
            // Without an "action" the selector stays null, though the owner is still passed as the
            // target.
            SEL action = nullptr;
            if (const json* name = member(entry, "action", where, &json::is_string))
                action = sel_registerName(name->get<std::string>());
            Ref<UIBarButtonItem> button;
            if (const json* system = member(entry, "system", where, &json::is_number)) {
                double number = system->get<double>();
                if (number < double(UIBarButtonSystemItemDone) || number > double(UIBarButtonSystemItemRedo))
                    fail(where + ".system is not a system item");
                button = make<UIBarButtonItem>(static_cast<UIBarButtonSystemItem>(number), owner, action);
            } else {
                button = make<UIBarButtonItem>(std::string(), UIBarButtonItemStylePlain, owner, action);
            }
            if (const json* width = member(entry, "width", where, &json::is_number))
                button->setWidth(width->get<double>());
            // A style outside 0 to 2 is pulled to the nearest end instead of being refused: 5
            // becomes 2 and -1 becomes 0.
            if (const json* style = member(entry, "style", where, &json::is_number))
                button->setStyle(static_cast<UIBarButtonItemStyle>(std::clamp(style->get<double>(), 0.0, 2.0)));
            buttons.push_back(button);
            item = button;
        } else {
            auto tab = make<UITabBarItem>();
            if (const json* badge = member(entry, "badgeValue", where, &json::is_string))
                tab->setBadgeValue(badge->get<std::string>());
            if (const json* isSelected = member(entry, "selected", where, &json::is_boolean); isSelected && isSelected->get<bool>())
                selected = tab;
            tabs.push_back(tab);
            item = tab;
        }
        // The shared settings go through the common base class after the item is made, so a title
        // given for a system item is set on top of what its constructor did.
        if (title)
            item->setTitle(title->get<std::string>());
        if (tag)
            item->setTag(static_cast<NSInteger>(tag->get<double>()));
        if (enabled)
            item->setEnabled(enabled->get<bool>());
    }
    if (toolbar) {
        toolbar->setItems(buttons);
    } else {
        // The items go in first, so that the selected one already belongs to the bar when it is
        // chosen. With no marked entry this passes null.
        tabBar->setItems(tabs);
        tabBar->setSelectedItem(selected.get());
    }
}

// Keys of `target` named by the node's "connect" that receive the owner, as
// a nib connects a data source or delegate.
void connectOwner(NSObject* target, const json& node, NSObject* owner, const std::string& path)
{
    const json* keys = member(node, "connect", path, &json::is_array);
    if (!keys)
        return;
    for (auto& key : strings(*keys, path + ".connect")) {
        // An exception from the key-value setter is turned into a LayoutError here, so the message
        // names the key and the path as other faults do.
        try {
            target->setValue(owner, key);
        } catch (const NSException& exception) {
            fail(path + ".connect." + key + ": " + exception.reason());
        }
    }
}

// A search display controller for a search bar, with the owner as its
// contents controller; "connect" names its keys that get the owner
// ("delegate", "searchResultsDataSource", "searchResultsDelegate").
void buildSearchDisplayController(UIView* view, const json& node, NSObject* owner, const std::string& path)
{
    auto* bar = objc_cast<UISearchBar>(view);
    if (!bar)
        fail(path + ": only search bars have a search display controller");
    auto* controller = objc_cast<UIViewController>(owner);
    if (!controller)
        fail(path + ": the owner must be a view controller");
    // The local reference goes away when this function returns, so the controller lives on through
    // its contents controller, the owner.
    auto search = make<UISearchDisplayController>(bar, controller);
    connectOwner(search.get(), node, owner, path);
}

// A declared property wins over an instance variable of the same name. A key known as neither
// fails here, before any value is converted or set.
std::string typeOfKey(Class* cls, const std::string& key)
{
    if (const objc::Property* property = cls->property(key))
        return property->type;
    if (const objc::Ivar* ivar = cls->ivar(key))
        return ivar->type;
    fail("class " + cls->name() + " has no property \"" + key + "\"");
}

// Holds its own reference to the view until loadLayout hands it to the owner.
struct Outlet {
    std::string name;
    Ref<UIView> view;
};

// Makes the view for one node and, by recursion, everything under it. `path` grows on the way
// down, as in "view.subviews[2].frame", so a message points at the exact node. Outlets are
// appended as nodes are visited: a parent comes before its subviews, but a table's header comes
// before the table.
Ref<UIView> build(const json& node, NSObject* owner, std::vector<Outlet>& outlets, const std::string& path, int depth)
{
    // The root is at depth 0, so 64 levels below it are accepted and the next one fails. This
    // bounds the recursion, and with it the stack. A table header counts as a level too.
    if (depth > 64)
        fail(path + ": views nest too deep");
    if (!node.is_object())
        fail(path + " must be an object");
    std::string className = "UIView";
    if (node.contains("class")) {
        if (!node["class"].is_string())
            fail(path + ".class must be a string");
        className = node["class"].get<std::string>();
    }
    // An unknown name and a known class that is not a view are refused alike, so the calls below
    // can rely on `cls`.
    Class* cls = NSClassFromString(className);
    if (!cls || !cls->isSubclassOfClass(UIView::staticClass()))
        fail(path + ": \"" + className + "\" is not a view class");
    Ref<UIView> view;
    // A button's type is fixed when it is made.
    if (node.contains("buttonType")) {
        if (!cls->isSubclassOfClass(UIButton::staticClass()))
            fail(path + ".buttonType: only buttons have a type");
        double type = number(node["buttonType"], path + ".buttonType");
        // The range is tested before the cast to int, so that cast cannot overflow. The last test
        // refuses fractions: 1.5 becomes 1, which differs.
        if (type < static_cast<double>(UIButtonTypeCustom) || type > static_cast<double>(UIButtonTypeContactAdd) || type != static_cast<int>(type))
            fail(path + ".buttonType is not a button type");
        // The class is passed along so that a subclass of UIButton is made as itself.
        view = UIButton::buttonWithTypeOfClass(cls, static_cast<UIButtonType>(type));
    } else {
        view = objc_cast<UIView>(cls->createInstance());
    }
    // Covers both ways of making the view, and also an instance that the cast above turned into
    // null.
    if (!view)
        fail(path + ": \"" + className + "\" cannot be made without arguments");
    // Set ahead of the properties, so a geometry property among them has the last word.
    if (node.contains("frame")) {
        auto p = numbers(node["frame"], 4, path + ".frame");
        view->setFrame(CGRectMake(p[0], p[1], p[2], p[3]));
    }
    // Segments come before the properties, so a selected index can refer to them.
    if (node.contains("segments")) {
        auto* control = objc_cast<UISegmentedControl>(view.get());
        if (!control)
            fail(path + ".segments: only segmented controls have segments");
        control->setSegmentTitles(strings(node["segments"], path + ".segments"));
    }
    if (node.contains("properties")) {
        const json& properties = node["properties"];
        if (!properties.is_object())
            fail(path + ".properties must be an object");
        // ordered_json keeps keys in the order of the text, so properties are applied as written.
        // A setting that depends on another must come after it in the layout.
        for (auto& [key, value] : properties.items()) {
            std::string where = path + ".properties." + key;
            // The conversion stays outside the try block because it throws LayoutError with the
            // full path already in it. Only the setter's exceptions need translating.
            Ref<NSObject> converted = convert(value, typeOfKey(cls, key), where);
            try {
                view->setValue(converted.get(), key);
            } catch (const NSException& exception) {
                fail(where + ": " + exception.reason());
            }
        }
    }
    if (const json* title = member(node, "title", path, &json::is_string)) {
        auto* button = objc_cast<UIButton>(view.get());
        if (!button)
            fail(path + ".title: only buttons have a title; a label takes \"text\" among its properties");
        button->setTitle(title->get<std::string>(), UIControlStateNormal);
    }
    if (node.contains("items"))
        buildItems(view.get(), node["items"], owner, path + ".items");
    if (node.contains("tableHeaderView")) {
        auto* table = objc_cast<UITableView>(view.get());
        if (!table)
            fail(path + ".tableHeaderView: only tables have a header view");
        // The header shares the owner and the outlet list, so outlets, actions and connections
        // inside it work as they do in subviews.
        Ref<UIView> header = build(node["tableHeaderView"], owner, outlets, path + ".tableHeaderView", depth + 1);
        table->setTableHeaderView(header.get());
    }
    if (const json* search = member(node, "searchDisplayController", path, &json::is_object))
        buildSearchDisplayController(view.get(), *search, owner, path + ".searchDisplayController");
    // Runs after the view's own settings and before its subviews are built, so a setter called
    // here must not expect them yet.
    connectOwner(view.get(), node, owner, path);
    if (node.contains("outlet")) {
        if (!node["outlet"].is_string())
            fail(path + ".outlet must be a string");
        // Only recorded here. Setting it at once would leave the owner with views from a tree that
        // a later fault throws away.
        outlets.push_back({ node["outlet"].get<std::string>(), view });
    }
    if (node.contains("actions")) {
        auto* control = objc_cast<UIControl>(view.get());
        if (!control)
            fail(path + ".actions: only controls have actions");
        if (!node["actions"].is_array())
            fail(path + ".actions must be an array");
        for (auto& action : node["actions"]) {
            if (!action.is_object() || !action.contains("selector") || !action["selector"].is_string())
                fail(path + ".actions: each action needs a \"selector\" string");
            // Without "events" the action answers a touch lifted inside the control. A double
            // holds every 32-bit value exactly, so the range check below is exact and must come
            // before the cast.
            double events = action.contains("events") ? number(action["events"], path + ".actions.events") : double(UIControlEventTouchUpInside);
            if (events < 0 || events > 0xFFFFFFFF)
                fail(path + ".actions.events is out of range");
            control->addTarget(owner, sel_registerName(action["selector"].get<std::string>()), static_cast<UIControlEvents>(events));
        }
    }
    if (node.contains("subviews")) {
        if (!node["subviews"].is_array())
            fail(path + ".subviews must be an array");
        size_t index = 0;
        for (auto& child : node["subviews"]) {
            // Each child is complete, with its own subtree, before it is added. Array order
            // becomes subview order, so later siblings lie in front of earlier ones.
            Ref<UIView> subview = build(child, owner, outlets, path + ".subviews[" + std::to_string(index++) + "]", depth + 1);
            view->addSubview(subview.get());
        }
    }
    return view;
}

// The code is 1 for every fault, so only the description tells them apart.
Ref<NSError> makeError(const std::string& message)
{
    return NSError::errorWithDescription(UILayoutLoader::errorDomain, 1, message);
}

}

// `owner` may be null, in which case outlets are gathered but not set. `error` may be null as well
// and is written only on failure, so callers should test the returned view and not the error.
Ref<UIView> UILayoutLoader::loadLayout(std::string_view text, NSObject* owner, Ref<NSError>* error)
{
    try {
        json document = json::parse(text.begin(), text.end());
        if (!document.is_object() || !document.contains("view"))
            fail("a layout is an object with a \"view\" member");
        std::vector<Outlet> outlets;
        Ref<UIView> root = build(document["view"], owner, outlets, "view", 0);
        if (owner) {
            // An outlet that the owner refuses fails the whole load, though those set before it
            // stay set. A view controller gets its root view only after all outlets have been
            // accepted.
            for (auto& outlet : outlets) {
                try {
                    owner->setValue(outlet.view.get(), outlet.name);
                } catch (const NSException& exception) {
                    fail("outlet \"" + outlet.name + "\": " + exception.reason());
                }
            }
            if (auto* controller = objc_cast<UIViewController>(owner))
                controller->setView(root.get());
        }
        return root;
    } catch (const LayoutError& failure) {
        if (error)
            *error = makeError(failure.message);
    } catch (const json::exception& failure) {
        // json::exception derives from std::exception, so this handler must stand before the
        // general one, or the prefix would be lost.
        if (error)
            *error = makeError(std::string("the layout is not valid JSON: ") + failure.what());
    } catch (const std::exception& failure) {
        // Takes what the standard library may throw during the build, such as std::bad_alloc.
        if (error)
            *error = makeError(failure.what());
    }
    return nullptr;
}

// The name is the outer loop, so on a pad a "-iPad" file in any folder beats the plain one in an
// earlier folder. With folders a and b, b/Main-iPad.json is chosen over a/Main.json.
Ref<UIView> UILayoutLoader::loadLayoutNamed(const std::string& name, NSObject* owner, Ref<NSError>* error)
{
    std::vector<std::string> candidates;
    if (UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiomPad)
        candidates.push_back(name + "-iPad.json");
    candidates.push_back(name + ".json");
    for (auto& candidate : candidates) {
        for (auto& folder : folders()) {
            std::ifstream file(folder + "/" + candidate, std::ios::binary);
            if (!file)
                continue;
            std::stringstream text;
            text << file.rdbuf();
            // The first file that opens decides the result. If its text is faulty, that error is
            // returned and no other candidate is tried.
            return loadLayout(text.str(), owner, error);
        }
    }
    if (error)
        *error = makeError("no layout named \"" + name + "\"");
    return nullptr;
}

// Replaces the whole list, including the initial ".", so a caller that still wants the working
// directory must name it. With an empty list every load by name fails.
void UILayoutLoader::setSearchPaths(std::vector<std::string> list)
{
    folders() = std::move(list);
}

// Refers to the live list, so its contents change with the next setSearchPaths; copy it to keep
// the old folders.
const std::vector<std::string>& UILayoutLoader::searchPaths()
{
    return folders();
}
