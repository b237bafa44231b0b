#include "BVElementsHelper.h"

#include "BVProperty.h"
#include "BVUtility+Private.h"
#include "BVUtility.h"
#include "BVValueFactory.h"
#include "ClassBuilder.h"
#include "NSString+MD5Addition.h"
#include "StringFormat.h"
#include "UIApplication+TactoAdditions.h"
#include "UIView+BVExtend.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string_view>
#include <unordered_map>

OBJC_IMPLEMENT_CLASS(BVElementsHelper)

namespace {

using Paths = BVElementsHelper::Paths;

struct FixedEntry {
    const char* name;
    const char* type;
};

// Read after the declared properties, so they win where a name repeats.
constexpr FixedEntry kFixedEntries[] = {
    { "frame", "{CGRect={CGPoint=ff}{CGSize=ff}}" },
    { "bounds", "{CGRect={CGPoint=ff}{CGSize=ff}}" },
    { "center", "{CGPoint=\"x\"f\"y\"f}" },
    { "contentScaleFactor", "f" },
    { "isMultipleTouchEnabled", "c" },
    { "isExclusiveTouch", "c" },
    { "autoresizesSubviews", "c" },
    { "clipsToBounds", "c" },
    { "backgroundColor", "@\"UIColor\"" },
    { "alpha", "f" },
    { "isOpaque", "c" },
    { "clearsContextBeforeDrawing", "c" },
    { "isHidden", "c" },
    { "isUserInteractionEnabled", "c" },
    { "contentStretch", "{CGRect={CGPoint=ff}{CGSize=ff}}" },
};

bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

void addResponderChain(UIView* view, Paths* paths)
{
    std::string chain = BVExtend::responderChain(view);
    if (isBlank(chain))
        return;
    if (std::find(paths->begin(), paths->end(), chain) == paths->end())
        paths->push_back(std::move(chain));
}

// JSON has no NaN or infinity; such a number becomes null so the reply
// stays valid, whichever value class produced it.
void nullNonFinite(nlohmann::json& value)
{
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>()))
            value = nullptr;
    } else if (value.is_structured()) {
        for (auto& member : value)
            nullNonFinite(member);
    }
}

std::vector<Ref<BVProperty>> descriptorsOf(const Class* type)
{
    std::vector<Ref<BVProperty>> descriptors;
    const Class* viewClass = UIView::staticClass();
    for (const Class* cls = type; cls; cls = cls->superclass()) {
        Ref<NSArray> own = Private::propertiesForType(cls);
        for (const Ref<NSObject>& entry : *own) {
            if (auto* property = objc_cast<BVProperty>(entry.get()))
                descriptors.emplace_back(property);
        }
        if (cls == viewClass)
            break;
    }
    for (const FixedEntry& entry : kFixedEntries)
        descriptors.push_back(BVProperty::propertyWithName(entry.name, entry.type));
    return descriptors;
}

// The readable descriptors of one class grouped by name. The last
// descriptor of a name that yields a value sets the member, so each name
// lists its descriptors from the last one back, and earlier ones are read
// only when the later ones yield nothing. Names are in the order of JSON
// object keys, so members are appended at the end.
struct ClassLayout {
    struct Name {
        std::string name;
        std::vector<BVProperty*> descriptors;
    };
    std::vector<Ref<BVProperty>> owned;
    std::vector<Name> names;
};

ClassLayout layoutOf(const Class* type)
{
    ClassLayout layout;
    layout.owned = descriptorsOf(type);
    std::erase_if(layout.owned, [&](const Ref<BVProperty>& descriptor) { return !BVValueFactory::isReadableProperty(descriptor.get(), type); });
    std::map<std::string_view, std::vector<BVProperty*>, nlohmann::json::object_comparator_t> byName;
    for (auto descriptor = layout.owned.rbegin(); descriptor != layout.owned.rend(); ++descriptor)
        byName[(*descriptor)->name()].push_back(descriptor->get());
    layout.names.reserve(byName.size());
    for (auto& [name, descriptors] : byName)
        layout.names.push_back({ std::string(name), std::move(descriptors) });
    return layout;
}

// One walk: class layouts and type chains are worked out once per class
// and forgotten when the walk ends.
class ElementWalk {
public:
    nlohmann::json element(UIView* view, Paths* paths)
    {
        const Class* type = view->isa();
        nlohmann::json properties = this->properties(view);
        if (paths)
            addResponderChain(view, paths);
        nlohmann::json children = nlohmann::json::array();
        // A copy: reading a property may lay the view out and change its subviews.
        std::vector<Ref<UIView>> subviews = view->subviewList();
        for (const Ref<UIView>& subview : subviews) {
            if (BVExtend::isRecordable(subview.get()))
                children.push_back(element(subview.get(), paths));
        }
        // Appended in key order, each at the end of the object.
        nlohmann::json object = nlohmann::json::object();
        auto& members = object.get_ref<nlohmann::json::object_t&>();
        members.emplace_hint(members.end(), "children", std::move(children));
        members.emplace_hint(members.end(), "identifier", BVElementsHelper::getIdentifierForElement(view));
        members.emplace_hint(members.end(), "platformKey", "ios");
        members.emplace_hint(members.end(), "properties", std::move(properties));
        members.emplace_hint(members.end(), "type", type->name());
        members.emplace_hint(members.end(), "typeChain", chain(type));
        return object;
    }

    nlohmann::json properties(UIView* view)
    {
        nlohmann::json result = nlohmann::json::object();
        auto& members = result.get_ref<nlohmann::json::object_t&>();
        for (const ClassLayout::Name& entry : layout(view->isa()).names) {
            for (BVProperty* descriptor : entry.descriptors) {
                // A read that throws leaves the property out; nothing escapes.
                try {
                    Ref<BVValue> value;
                    if (!m_factory->valueOfReadableProperty(descriptor, view, &value) || !value)
                        continue;
                    nlohmann::json json = value->jsonValue();
                    nullNonFinite(json);
                    members.emplace_hint(members.end(), entry.name, std::move(json));
                    break;
                } catch (const std::exception&) {
                } catch (...) {
                }
            }
        }
        return result;
    }

private:
    const ClassLayout& layout(const Class* type)
    {
        auto found = m_layouts.find(type);
        if (found == m_layouts.end())
            found = m_layouts.emplace(type, layoutOf(type)).first;
        return found->second;
    }
    const std::string& chain(const Class* type)
    {
        auto found = m_chains.find(type);
        if (found == m_chains.end())
            found = m_chains.emplace(type, BVElementsHelper::typeChain(type)).first;
        return found->second;
    }

    BVValueFactory* m_factory { BVValueFactory::factory() };
    std::unordered_map<const Class*, ClassLayout> m_layouts;
    std::unordered_map<const Class*, std::string> m_chains;
};

}

void BVElementsHelper::getElements(nlohmann::json* outElements, std::string* outHash)
{
    nlohmann::json elements = nlohmann::json::array();
    Paths paths;
    dispatch_main_thread([&] {
        UIApplication* application = UIApplication::sharedApplication();
        if (!application)
            return;
        UIWindow* keyWindow = application->keyWindow();
        ElementWalk walk;
        Ref<NSArray> windows = TactoAdditions::windowsWithKeyWindow(application);
        for (const Ref<NSObject>& entry : *windows) {
            auto* window = objc_cast<UIWindow>(entry.get());
            if (!window || !BVExtend::isRecordable(window))
                continue;
            elements.push_back(walk.element(window, window == keyWindow ? &paths : nullptr));
        }
    });
    if (outHash)
        *outHash = navHashOfPaths(paths);
    if (outElements)
        *outElements = std::move(elements);
}

nlohmann::json BVElementsHelper::traverseView(UIView* view, Paths* responderChains)
{
    if (!view)
        return nullptr;
    ElementWalk walk;
    return walk.element(view, responderChains);
}

nlohmann::json BVElementsHelper::propertiesForView(UIView* view)
{
    if (!view)
        return nlohmann::json::object();
    ElementWalk walk;
    return walk.properties(view);
}

Ref<NSArray> BVElementsHelper::propertiesForViewType(const Class* type)
{
    std::vector<Ref<NSObject>> objects;
    for (Ref<BVProperty>& descriptor : descriptorsOf(type))
        objects.push_back(std::move(descriptor));
    return NSArray::arrayWithObjects(std::move(objects));
}

std::string BVElementsHelper::getIdentifierForElement(UIView* view)
{
    return objc::format("%p", static_cast<const void*>(view));
}

std::string BVElementsHelper::typeChain(const Class* type)
{
    std::string chain;
    for (const Class* cls = type; cls; cls = cls->superclass()) {
        if (!chain.empty())
            chain += "::";
        chain += cls->name();
    }
    return chain;
}

void BVElementsHelper::traverseViewForResponderChains(UIView* view, Paths* responderChains)
{
    if (!view || !responderChains)
        return;
    addResponderChain(view, responderChains);
    std::vector<Ref<UIView>> subviews = view->subviewList();
    for (const Ref<UIView>& subview : subviews)
        traverseViewForResponderChains(subview.get(), responderChains);
}

std::string BVElementsHelper::getNavHash()
{
    Paths paths;
    dispatch_main_thread([&] {
        UIApplication* application = UIApplication::sharedApplication();
        if (UIWindow* keyWindow = application ? application->keyWindow() : nullptr)
            traverseViewForResponderChains(keyWindow, &paths);
    });
    return navHashOfPaths(paths);
}

std::string BVElementsHelper::navHashOfPaths(const Paths& paths)
{
    std::string joined;
    for (const std::string& path : paths) {
        if (!joined.empty())
            joined += '|';
        joined += path;
    }
    Ref<NSString> hash = MD5String(NSString::create(joined).get());
    return hash ? std::string(hash->UTF8String()) : std::string(kEmptyNavHash);
}

void BVElementsHelper::describe(objc::ClassBuilder<BVElementsHelper>&)
{
}
