#pragma once

#include "NSObject.h"

#include <string>
#include <string_view>

class BVHtmlControl;

// The first half of an attribute clause ("name" in qName): the value given
// to isEqualTo or contains completes it on the target element.
class BVHtmlPartialQuery : public NSObject {
    OBJC_CLASS(BVHtmlPartialQuery, NSObject)
public:
    BVHtmlPartialQuery() = default;
    BVHtmlPartialQuery* initWithControl(BVHtmlControl* control, std::string clauseType);

    const std::string& clause() const { return m_clause; }
    Ref<BVHtmlControl> targetControl() const { return m_targetControl.lock(); }

    // The target with "<attribute>=<value>"; null once the target is gone.
    Ref<BVHtmlControl> isEqualTo(std::string_view value);
    // The target with "<attribute>=~<value>".
    Ref<BVHtmlControl> contains(std::string_view value);

    static void describe(objc::ClassBuilder<BVHtmlPartialQuery>& builder);

private:
    std::string m_clause;
    WeakPtr<BVHtmlControl> m_targetControl;
};

// The partial query of an element class: its answers typed as that class
// (`Convert` turns the extended target into one).
template<typename Element, Ref<Element> (*Convert)(BVHtmlControl*), typename Base = BVHtmlPartialQuery>
class BVHtmlTypedPartialQuery : public Base {
public:
    Ref<Element> isEqualTo(std::string_view value) { return convert(BVHtmlPartialQuery::isEqualTo(value)); }
    Ref<Element> contains(std::string_view value) { return convert(BVHtmlPartialQuery::contains(value)); }

private:
    static Ref<Element> convert(const Ref<BVHtmlControl>& target) { return target ? Convert(target.get()) : nullptr; }
};
