/*
 * Maps a tag name to a registered element class and makes an element of that class. Groups go into
 * a copy-on-write registry; a lookup takes one snapshot of it and asks the classes through
 * canWrapTagName:, and createFor instantiates the winner. The htmlControlWithTagName overloads
 * then run the initialiser that ties the new element to a browser or a parent.
 */
#include "BVHtmlControlFactory.h"

#include "BVHtmlControl.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSString.h"

OBJC_IMPLEMENT_CLASS(BVHtmlControlFactory)

BVHtmlControlFactory* BVHtmlControlFactory::factory()
{
    // Built on the first call and owned by this static, so callers borrow the pointer.
    static const Ref<BVHtmlControlFactory> shared = make<BVHtmlControlFactory>();
    return shared.get();
}

void BVHtmlControlFactory::addHtmlControlTypes(Group controlTypes, long priority)
{
    m_registry.addGroup(std::move(controlTypes), priority);
}

BVPriorityRegistry<BVHtmlControlFactory::Group> BVHtmlControlFactory::htmlControlTypeGroups() const
{
    // Copies the whole registry, so groups added later don't show in the caller's value.
    return *snapshot();
}

std::vector<long> BVHtmlControlFactory::sortedHtmlControlTypeGroupPriorityKeys() const
{
    return snapshot()->sortedPriorities();
}

Class* BVHtmlControlFactory::htmlControlTypeForTagName(std::string_view tagName) const
{
    Ref<NSString> tag = NSString::create(std::string(tagName));
    // Holding the snapshot keeps its groups alive while the classes are asked, even if a group is
    // added meanwhile.
    auto groups = snapshot();
    return groups->firstMatch([&](const Group& group) -> Class* {
        for (Class* type : group) {
            // Null entries and classes without the method are passed over. Order within a group
            // matters: a class that accepts every tag hides those after it.
            if (type && type->classMethod("canWrapTagName:"_sel) && msgSend<bool>(type, "canWrapTagName:"_sel, static_cast<NSObject*>(tag.get())))
                return type;
        }
        return nullptr;
    });
}

Ref<BVHtmlControl> BVHtmlControlFactory::htmlControlWithTagName(std::string_view tagName, BVWebView* browser) const
{
    Ref<BVHtmlControl> element = objc_cast<BVHtmlControl>(createFor(tagName));
    // The initialiser starts with the class's own init, which puts its tag clause first.
    if (element)
        element->initWithBrowser(browser);
    return element;
}

Ref<BVHtmlControl> BVHtmlControlFactory::htmlControlWithTagName(std::string_view tagName, BVHtmlControl* parentQuery) const
{
    Ref<BVHtmlControl> element = objc_cast<BVHtmlControl>(createFor(tagName));
    if (element)
        element->initWithSearchParent(parentQuery);
    return element;
}

Ref<NSObject> BVHtmlControlFactory::createFor(std::string_view tagName) const
{
    Class* type = htmlControlTypeForTagName(tagName);
    return type ? type->createInstance() : nullptr;
}

void BVHtmlControlFactory::describe(objc::ClassBuilder<BVHtmlControlFactory>&)
{
}
