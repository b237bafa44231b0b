/*
 * Checks how the automation protocols are seen by the runtime: that they exist, that adopting one
 * brings in the protocol it extends, and which ones the base view wrapper answers to. The tests
 * ask through conformsTo, which gives a typed pointer or null, and then call through that pointer
 * where behaviour matters. A small text-holding class stands in for a real control, so no view is
 * needed for the typing test.
 */
#include "BVCollectionAutomation.h"
#include "BVDateValueAutomation.h"
#include "BVGestureAutomation.h"
#include "BVPickerAutomation.h"
#include "BVRangeValueAutomation.h"
#include "BVResponderAutomation.h"
#include "BVSelectionAutomation.h"
#include "BVTableAutomation.h"
#include "BVTextValueAutomation.h"
#include "BVToggleAutomation.h"
#include "BVView.h"
#include "BVVirtualizedAnnotationView.h"
#include "ClassBuilder.h"
#include "NSString.h"

#include <gtest/gtest.h>

namespace {

// Implements just the text getter and setter, leaving the optional parts of the protocol to their
// defaults.
class TypingTestSubject : public NSObject, public BVTextValueAutomationInternal {
    OBJC_CLASS(TypingTestSubject, NSObject)
public:
    Ref<NSString> text() override { return m_text; }
    // Stores a copy, so later changes to the argument do not show; null is stored as an empty
    // string.
    void setText(const NSString* text) override { m_text = NSString::create(text ? text->UTF8String() : std::string()); }
    // Names the inner protocol alone. The outer one must be found through it, which is what the
    // typing test relies on.
    static void describe(objc::ClassBuilder<TypingTestSubject>& builder) { builder.adopts<BVTextValueAutomationInternal>(); }

private:
    Ref<NSString> m_text;
};

OBJC_IMPLEMENT_CLASS(TypingTestSubject)

}

TEST(BVAutomationProtocols, EveryProtocolIsKnownToTheRuntimeByItsName)
{
    // A failed EXPECT does not stop the loop, so one run reports every missing protocol.
    for (Protocol* protocol : {
             BVGestureAutomation::protocol(), BVResponderAutomation::protocol(), BVToggleAutomation::protocol(),
             BVTextValueAutomation::protocol(), BVTextValueAutomationInternal::protocol(), BVRangeValueAutomation::protocol(),
             BVDateValueAutomation::protocol(), BVPickerAutomation::protocol(), BVSelectionAutomation::protocol(),
             BVSelectionItemAutomation::protocol(), BVTableAutomation::protocol(), BVCollectionAutomation::protocol(),
             BVVirtualizedAnnotationView::protocol() })
        EXPECT_NE(protocol, nullptr);
}

TEST(BVAutomationProtocols, TheInternalTextProtocolCarriesTheTextProtocol)
{
    auto subject = make<TypingTestSubject>();
    // The typing command asks for the outer protocol and reaches the inner one.
    BVTextValueAutomation* text = conformsTo<BVTextValueAutomation>(subject.get());
    // ASSERT ends the test here, because the next lines call through the pointer.
    ASSERT_NE(text, nullptr);
    text->setText("abc"_ns.get());
    EXPECT_EQ(text->text()->UTF8String(), "abc");
    BVTextValueAutomationInternal* internal = conformsTo<BVTextValueAutomationInternal>(subject.get());
    ASSERT_NE(internal, nullptr);
    // Optional: a subject that does not implement it takes the call quietly.
    internal->shouldChangeCharactersInRange(NSMakeRange(0, 1), "x"_ns.get());
    // Guards against a lookup that says yes to everything: this subject never adopted the toggle
    // protocol.
    EXPECT_EQ(conformsTo<BVToggleAutomation>(subject.get()), nullptr);
}

TEST(BVAutomationProtocols, TheBaseWrapperTakesGesturesOnly)
{
    // The wrapper is made around no view at all, so the answers below come from its class and not
    // from a wrapped view.
    auto wrapper = BVView::viewWithView(nullptr);
    EXPECT_EQ(wrapper->asView(), wrapper.get());
    EXPECT_NE(conformsTo<BVGestureAutomation>(wrapper.get()), nullptr);
    EXPECT_EQ(conformsTo<BVToggleAutomation>(wrapper.get()), nullptr);
    EXPECT_EQ(conformsTo<BVTextValueAutomation>(wrapper.get()), nullptr);
}
