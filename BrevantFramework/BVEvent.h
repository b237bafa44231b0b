#pragma once

#include "BVElement.h"
#include "UIView.h"

#include <cstdint>

enum BVEventType : int32_t {
    BVEventTypeUnknown = 0,
    BVEventTypeTouches = 1,
    BVEventTypeResponder = 2,
    BVEventTypeText = 3,
    BVEventTypeValueChanged = 4,
    BVEventTypeTable = 5,
    // Carried by every collection event.
    BVEventTypeHtmlSelectionChanged = 6,
};

enum BVEventSubtype : int32_t {
    BVEventSubtypeNone = 0,
    BVEventSubtypeTouchesBegan = 1,
    BVEventSubtypeTouchesEnded = 2,
    BVEventSubtypeBecomeFirstResponder = 3,
    BVEventSubtypeResignFirstResponder = 4,
    BVEventSubtypeTableDidSelectRowAtIndexPath = 5,
    BVEventSubtypeTableWillBeginDragging = 6,
    BVEventSubtypeTableDidEndScrolling = 7,
    BVEventSubtypeCollectionDidSelectItemAtIndexPath = 8,
    BVEventSubtypeCollectionWillBeginDragging = 9,
    BVEventSubtypeCollectionDidEndScrolling = 10,
};

// The names `description` prints; the subtypes from 6 on have none.
extern const char* const BVEventTypeNames[7];
extern const char* const BVEventSubtypeNames[6];

// What the recording service offers its translators: what happened, to which
// view, and the element that view was when the event was made.
class BVEvent : public NSObject {
    OBJC_CLASS(BVEvent, NSObject)
public:
    BVEvent() = default;
    BVEvent(int32_t type, int32_t subtype);
    // Builds the element from the view now, before anything changes it.
    BVEvent(UIView* view, int32_t type, int32_t subtype);

    int32_t type() const { return m_type; }
    int32_t subtype() const { return m_subtype; }
    UIView* view() const { return m_view.get(); }
    BVElement* element() const { return m_element.get(); }

    // "<BVEvent type=%@ subtype=%@>"; a value without a name prints its number.
    std::string description() const override;
    static std::string typeName(int32_t type);
    static std::string subtypeName(int32_t subtype);

    static void describe(objc::ClassBuilder<BVEvent>& builder);

protected:
    void setSubtype(int32_t subtype) { m_subtype = subtype; }

private:
    int32_t m_type { BVEventTypeUnknown };
    int32_t m_subtype { BVEventSubtypeNone };
    Ref<UIView> m_view;
    Ref<BVElement> m_element;
};
