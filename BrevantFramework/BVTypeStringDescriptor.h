#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.typeText": types a string into the found control character by
// character, waiting `keyDelay` seconds after each.
class BVTypeStringDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVTypeStringDescriptor, BVDescriptorAutomationHandler)
public:
    // The wait after the tap that focuses the control.
    static constexpr double kAfterFocusSeconds = 0.3;
    // The longest key delay a runner may ask for, as long as the gesture
    // engine's longest tap delay.
    static constexpr double kMaxKeyDelaySeconds = 10;

    BVTypeStringDescriptor() = default;
    static Ref<BVTypeStringDescriptor> typeStringDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSString* text() const { return m_text.get(); }
    void setText(NSString* text) { m_text = Ref<NSString>(text); }
    double keyDelay() const { return m_keyDelay; }
    void setKeyDelay(double seconds) { m_keyDelay = seconds; }

    // A key delay outside 0 to 10 s fails before the query runs.
    bool performOperation(nlohmann::json& outResult) override;
    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // Before 8.0 the keyboard types; from 8.0 on the text is appended to the
    // control's own one code point at a time, the control's delegate asked
    // about each at the end of the text so far.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVTypeStringDescriptor>& builder);

private:
    Ref<NSString> m_text;
    double m_keyDelay { 0 };
};
