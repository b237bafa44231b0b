#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ctrl.highlightElement": puts the overlay's red outline around one element,
// found by its element identifier (which wins) or by the query, or removes it
// ("cancel"). The query and its time-out run on the command thread; only the
// identifier lookup and the drawing run on the main thread, so the app keeps
// running while the query waits.
class BVHighlightElementDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVHighlightElementDescriptor, BVDescriptorAutomationHandler)
public:
    static constexpr const char* kNotFoundReason = "Unable to find specified element.";

    BVHighlightElementDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    bool isCancel() const { return m_cancel; }
    void setCancel(bool cancel) { m_cancel = cancel; }
    NSString* identifier() const { return m_identifier.get(); }
    void setIdentifier(Ref<NSString> identifier) { m_identifier = std::move(identifier); }

    // The base's keys, then "cancel" and "identifier" when present (an
    // identifier that is not text leaves it nil); neither is written back.
    void initWithJSONCoder(BVJSONCoder* coder) override;
    bool performOperation(nlohmann::json& outResult) override;

    static void describe(objc::ClassBuilder<BVHighlightElementDescriptor>& builder);

private:
    bool m_cancel { false };
    Ref<NSString> m_identifier;
};
