#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.text.setText": replaces a text control's text, or types it through
// the on-screen keyboard. Also the recorded form of the user's edits.
class BVSetTextDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSetTextDescriptor, BVDescriptorAutomationHandler)
public:
    BVSetTextDescriptor() = default;
    static Ref<BVSetTextDescriptor> setTextDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSString* text() const { return m_text.get(); }
    void setText(NSString* text) { m_text = Ref<NSString>(text); }
    // Nonzero: type the text through the keyboard.
    int setTextActionType() const { return m_setTextActionType; }
    void setSetTextActionType(int type) { m_setTextActionType = type; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // Typing without a keyboard on screen answers yes with a failure payload.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    // "typeText" is always written as false: a recorded edit replays as a set.
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSetTextDescriptor>& builder);

private:
    Ref<NSString> m_text;
    int m_setTextActionType { 0 };
};
