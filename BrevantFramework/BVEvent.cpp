/*
 * Records an event's type and subtype codes and, when there is a view, that view with an element
 * built from it at construction. Printing goes through nameIn, which turns a code into its table
 * name or its digits, and describe registers the four getters as properties.
 */
#include "BVEvent.h"

#include "ClassBuilder.h"
#include "UIView.h"

#include <iterator>

OBJC_IMPLEMENT_CLASS(BVEvent)

const char* const BVEventTypeNames[7] = {
    "BVEventTypeUnknown",
    "BVEventTypeTouches",
    "BVEventTypeResponder",
    "BVEventTypeText",
    "BVEventTypeValueChanged",
    "BVEventTypeTable",
    "BVEventTypeHtmlSelectionChanged",
};

// Indexed by the subtype code, so the order has to follow BVEventSubtype.
const char* const BVEventSubtypeNames[6] = {
    "BVEventSubtypeNone",
    "BVEventSubtypeTouchesBegan",
    "BVEventSubtypeTouchesEnded",
    "BVEventSubtypeBecomeFirstResponder",
    "BVEventSubtypeResignFirstResponder",
    "BVEventSubtypeTableDidSelectRowAtIndexPath",
};

namespace {

// N comes from the table itself, so the range check follows its size. Negative values are ruled
// out before the cast to an unsigned type. With six names, 5 gives the last name and 6 gives "6".
template<size_t N>
std::string nameIn(const char* const (&names)[N], int32_t value)
{
    if (value >= 0 && static_cast<size_t>(value) < N)
        return names[value];
    return std::to_string(value);
}

}

BVEvent::BVEvent(int32_t type, int32_t subtype)
    : m_type(type)
    , m_subtype(subtype)
{
}

BVEvent::BVEvent(UIView* view, int32_t type, int32_t subtype)
    : BVEvent(type, subtype)
{
    m_view = Ref<UIView>(view);
    m_element = BVElement::elementWithView(view);
}

std::string BVEvent::typeName(int32_t type)
{
    return nameIn(BVEventTypeNames, type);
}

std::string BVEvent::subtypeName(int32_t subtype)
{
    return nameIn(BVEventSubtypeNames, subtype);
}

std::string BVEvent::description() const
{
    return "<BVEvent type=" + typeName(m_type) + " subtype=" + subtypeName(m_subtype) + ">";
}

void BVEvent::describe(objc::ClassBuilder<BVEvent>& b)
{
    b.property<&BVEvent::type>("type");
    b.property<&BVEvent::subtype>("subtype");
    b.property<&BVEvent::view>("view");
    b.property<&BVEvent::element>("element");
}
