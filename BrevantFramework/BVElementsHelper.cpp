/*
 * Turns the live view hierarchy into JSON text and the responder chains of the key window into a
 * hash. An ElementWalk recurses through the views and writes each element into a BVJSONWriter,
 * taking the properties to read from a ClassLayout that it keeps per class. Paths gathered on the
 * way go to navHashOfPaths, which joins and hashes them. The methods that return JSON values run
 * the same walk and parse its text, so both forms share one code path. Live views are read
 * throughout, so a walk has to stay on the main thread from start to end.
 */
#include "BVElementsHelper.h"

#include "BVJSONWriter.h"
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
#include <atomic>
#include <exception>
#include <map>
#include <string_view>
#include <unordered_map>

OBJC_IMPLEMENT_CLASS(BVElementsHelper)

namespace {

using Paths = BVElementsHelper::Paths;

// The type is Objective-C type encoding text: "f" is a float, "c" a char, @"UIColor" an object of
// that class, and braces enclose a struct.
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

// Empty text counts as blank too, since the search then finds nothing and gives npos.
bool isBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r\v\f") == std::string_view::npos;
}

// Keeps the order in which chains are first met, because the hash depends on it. Views that share
// a chain add it once: A, A, B leaves A, B.
void addResponderChain(UIView* view, Paths* paths)
{
    std::string chain = BVExtend::responderChain(view);
    if (isBlank(chain))
        return;
    if (std::find(paths->begin(), paths->end(), chain) == paths->end())
        paths->push_back(std::move(chain));
}

// Lists descriptors from the most derived class upward, with repeated names kept. As later entries
// win in layoutOf, a superclass's declaration comes before a subclass's of the same name, and a
// fixed entry before both.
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
        // Tested after the class's own properties are added, so those of UIView are included. A
        // type that is not below UIView runs on to its root class.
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
// only when the later ones yield nothing. Each name is written once, in the
// order a tree of JSON values would list its keys.
struct ClassLayout {
    struct Name {
        // The name as BVJSONWriter::keyText writes it.
        std::string keyText;
        // Worked out once per class instead of once per view.
        std::vector<BVValueFactory::PropertyReader::Plan> descriptors;
    };
    // Keeps the descriptors referenced for as long as the layout exists, since the plans are made
    // from plain pointers to them.
    std::vector<Ref<BVProperty>> owned;
    std::vector<Name> names;
};

ClassLayout layoutOf(const Class* type, const BVValueFactory::PropertyReader& reader)
{
    ClassLayout layout;
    layout.owned = descriptorsOf(type);
    // Filtering comes before grouping, so a name whose descriptors are all unreadable gets no
    // entry, and an unreadable later one cannot stand in front of a readable earlier one.
    std::erase_if(layout.owned, [&](const Ref<BVProperty>& descriptor) { return !BVValueFactory::isReadableProperty(descriptor.get(), type); });
    std::map<std::string_view, std::vector<BVValueFactory::PropertyReader::Plan>, nlohmann::json::object_comparator_t> byName;
    // Going backwards puts the winner first. If a class declares "alpha" itself, its list becomes
    // the fixed "alpha" and then the declared one.
    for (auto descriptor = layout.owned.rbegin(); descriptor != layout.owned.rend(); ++descriptor) {
        BVProperty* property = descriptor->get();
        byName[property->name()].push_back(reader.planFor(property, type));
    }
    layout.names.reserve(byName.size());
    for (auto& [name, descriptors] : byName)
        layout.names.push_back({ BVJSONWriter::keyText(name), std::move(descriptors) });
    return layout;
}

// One walk, written as JSON text: class layouts and type chains are worked
// out once per class and forgotten when the walk ends.
class ElementWalk {
public:
    explicit ElementWalk(BVJSONWriter& writer)
        : m_writer(writer)
    {
    }

    // Writes one complete object and calls itself for the subviews. The view must not be null. A
    // null `paths` is handed down, so the whole subtree then collects no chains.
    void element(UIView* view, Paths* paths)
    {
        const Class* type = view->isa();
        m_writer.beginObject();
        // Properties first: reading one may lay the view out and change its subviews.
        m_writer.key("properties");
        properties(view);
        m_writer.key("platformKey");
        m_writer.string("ios");
        m_writer.key("identifier");
        m_writer.string(BVElementsHelper::getIdentifierForElement(view));
        m_writer.key("type");
        m_writer.string(type->name());
        m_writer.key("typeChain");
        m_writer.string(chain(type));
        // Added before the children are visited, so a parent's chain precedes those of its
        // descendants, as in traverseViewForResponderChains.
        if (paths)
            addResponderChain(view, paths);
        m_writer.key("children");
        m_writer.beginArray();
        // A copy, for the same reason.
        std::vector<Ref<UIView>> subviews = view->subviewList();
        for (const Ref<UIView>& subview : subviews) {
            // A subview that is not recordable is left out with everything below it. The starting
            // view is not tested here; that is up to the caller.
            if (BVExtend::isRecordable(subview.get()))
                element(subview.get(), paths);
        }
        m_writer.endArray();
        m_writer.endObject();
    }

    void properties(UIView* view)
    {
        m_writer.beginObject();
        // The key goes to writeProperty together with the plan instead of being written here,
        // because it is not yet known whether any descriptor of the name will yield a value.
        for (const ClassLayout::Name& entry : layout(view->isa()).names) {
            for (const BVValueFactory::PropertyReader::Plan& plan : entry.descriptors) {
                // A read that throws leaves the property out; nothing escapes.
                try {
                    if (m_reader.writeProperty(plan, view, m_writer, entry.keyText))
                        break;
                } catch (const std::exception&) {
                } catch (...) {
                }
            }
        }
        m_writer.endObject();
    }

private:
    // References into an unordered_map survive later insertions, so a returned layout stays valid
    // while other classes are added.
    const ClassLayout& layout(const Class* type)
    {
        auto found = m_layouts.find(type);
        if (found == m_layouts.end())
            found = m_layouts.emplace(type, layoutOf(type, m_reader)).first;
        return found->second;
    }
    const std::string& chain(const Class* type)
    {
        auto found = m_chains.find(type);
        if (found == m_chains.end())
            found = m_chains.emplace(type, BVElementsHelper::typeChain(type)).first;
        return found->second;
    }

    BVJSONWriter& m_writer;
    // Makes the plans and also carries them out. Being declared before m_layouts, it is destroyed
    // after the plans stored there.
    BVValueFactory::PropertyReader m_reader { *BVValueFactory::factory() };
    std::unordered_map<const Class*, ClassLayout> m_layouts;
    std::unordered_map<const Class*, std::string> m_chains;
};

// Our own text, so it always parses.
nlohmann::json parsed(std::string_view text)
{
    return nlohmann::json::parse(text);
}

}

void BVElementsHelper::writeElements(BVJSONWriter& writer, std::string* outHash)
{
    // The screen seldom changes much between two calls, so the text is about
    // as long as the last one: reserving that spares growing the buffer step
    // by step, which copies it each time.
    static std::atomic<size_t> lastLength { 0 };
    // The writer may already hold text, so only what is added from here on counts toward the
    // remembered length.
    size_t start = writer.text().size();
    // Leaves an eighth of room for growth: a last length of 80,000 reserves 90,000. The number is
    // only a hint, so relaxed ordering is enough; a stale value costs at most some extra copying.
    writer.reserve(start + lastLength.load(std::memory_order_relaxed) * 9 / 8);
    Paths paths;
    writer.beginArray();
    // The block uses locals by reference and its results are read right after it, so this depends
    // on the call returning only when the block is done.
    dispatch_main_thread([&] {
        UIApplication* application = UIApplication::sharedApplication();
        // Without an application the array is still closed below, giving "[]" and the hash of no
        // paths.
        if (!application)
            return;
        UIWindow* keyWindow = application->keyWindow();
        // One walk serves all windows, so they share the layouts and type chains.
        ElementWalk walk(writer);
        Ref<NSArray> windows = TactoAdditions::windowsWithKeyWindow(application);
        for (const Ref<NSObject>& entry : *windows) {
            auto* window = objc_cast<UIWindow>(entry.get());
            if (!window || !BVExtend::isRecordable(window))
                continue;
            // Only the key window collects paths; the other windows are written without affecting
            // the hash.
            walk.element(window, window == keyWindow ? &paths : nullptr);
        }
    });
    writer.endArray();
    lastLength.store(writer.text().size() - start, std::memory_order_relaxed);
    if (outHash)
        *outHash = navHashOfPaths(paths);
}

// Either output may be null. Without `outElements` the walk still runs, as the hash comes from it,
// but the text is not parsed.
void BVElementsHelper::getElements(nlohmann::json* outElements, std::string* outHash)
{
    BVJSONWriter writer;
    writeElements(writer, outHash);
    if (outElements)
        *outElements = parsed(writer.text());
}

// A null view gives JSON null, while propertiesForView gives an empty object.
nlohmann::json BVElementsHelper::traverseView(UIView* view, Paths* responderChains)
{
    if (!view)
        return nullptr;
    BVJSONWriter writer;
    ElementWalk(writer).element(view, responderChains);
    return parsed(writer.text());
}

nlohmann::json BVElementsHelper::propertiesForView(UIView* view)
{
    if (!view)
        return nlohmann::json::object();
    BVJSONWriter writer;
    ElementWalk(writer).properties(view);
    return parsed(writer.text());
}

// Hands out the unfiltered list: unlike layoutOf, it keeps repeated names and descriptors that
// cannot be read.
Ref<NSArray> BVElementsHelper::propertiesForViewType(const Class* type)
{
    std::vector<Ref<NSObject>> objects;
    for (Ref<BVProperty>& descriptor : descriptorsOf(type))
        objects.push_back(std::move(descriptor));
    return NSArray::arrayWithObjects(std::move(objects));
}

// An address can be used again once a view is freed, so the text identifies a view only while that
// view lives.
std::string BVElementsHelper::getIdentifierForElement(UIView* view)
{
    return objc::pointerText(view);
}

// Goes up to the root class and does not stop at UIView as descriptorsOf does. A null type gives
// empty text.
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

// With no application or no key window the path list stays empty and is hashed as such.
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

// Order counts: A, B is hashed as "A|B" and B, A as "B|A", which give different digests. The
// constant steps in when no digest comes back.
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
