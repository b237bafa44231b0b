#pragma once

#include "BVPriorityRegistry.h"
#include "NSObject.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

class BVHtmlControl;
class BVWebView;

// Chooses the HTML element class for a tag name: groups of element classes
// by the priority-group rule; the first class whose "canWrapTagName:"
// answers yes wins and makes the element.
class BVHtmlControlFactory : public NSObject {
    OBJC_CLASS(BVHtmlControlFactory, NSObject)
public:
    using Group = std::vector<Class*>;

    static BVHtmlControlFactory* factory();

    BVHtmlControlFactory() = default;

    void addHtmlControlTypes(Group controlTypes, long priority);
    BVPriorityRegistry<Group> htmlControlTypeGroups() const;
    std::vector<long> sortedHtmlControlTypeGroupPriorityKeys() const;

    // The first class that accepts the tag; null when none does.
    Class* htmlControlTypeForTagName(std::string_view tagName) const;
    // A new element of the chosen class at the page's top, or below
    // `parentQuery`; null when no class accepts the tag.
    Ref<BVHtmlControl> htmlControlWithTagName(std::string_view tagName, BVWebView* browser) const;
    Ref<BVHtmlControl> htmlControlWithTagName(std::string_view tagName, BVHtmlControl* parentQuery) const;

    static void describe(objc::ClassBuilder<BVHtmlControlFactory>& builder);

private:
    std::shared_ptr<const BVPriorityRegistry<Group>> snapshot() const { return m_registry.snapshot(); }
    Ref<NSObject> createFor(std::string_view tagName) const;

    BVCopyOnWriteRegistry<Group> m_registry;
};
