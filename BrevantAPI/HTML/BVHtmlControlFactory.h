#pragma once

#include "BVPriorityRegistry.h"
#include "NSObject.h"

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

// Chooses the HTML element class for a tag name: groups of element classes
// by the priority-group rule; the first class whose "canWrapTagName:"
// answers yes wins. Making the element itself comes with the web element
// model.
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

    static void describe(objc::ClassBuilder<BVHtmlControlFactory>& builder);

private:
    std::shared_ptr<const BVPriorityRegistry<Group>> snapshot() const;

    mutable std::mutex m_mutex;
    std::shared_ptr<const BVPriorityRegistry<Group>> m_groups { std::make_shared<BVPriorityRegistry<Group>>() };
};
