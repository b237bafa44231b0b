#pragma once

#include "BVDescriptorAutomationHandler.h"

// The keys "ios.pressKey" can press ("keyType"); other values name no key.
enum BVKeyboardInteractionType : long {
    BVKeyboardInteractionTypeNone = 0,
    BVKeyboardInteractionTypeReturn = 1,
    BVKeyboardInteractionTypeEnter = 2,
    BVKeyboardInteractionTypeDismiss = 3,
};

// "ios.pressKey": taps the Return, Enter or Dismiss key of the keyboard the
// query finds. Also the recorded form of the user's presses of those keys.
class BVKeyboardDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVKeyboardDescriptor, BVDescriptorAutomationHandler)
public:
    BVKeyboardDescriptor() = default;
    static Ref<BVKeyboardDescriptor> keyboardKeyDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    // The key name the keyboard's key views carry; "" for no key.
    static Ref<NSString> interactionTypeToString(long type);
    // Exact, case-sensitive; any other text (nil included) is 0.
    static long stringToInteractionType(NSString* name);

    long interactionType() const { return m_interactionType; }
    void setInteractionType(long type) { m_interactionType = type; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // Taps the centre of the last key view (in the found view's subtree)
    // with the type's name; without one, taps nothing and fails.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVKeyboardDescriptor>& builder);

private:
    long m_interactionType { BVKeyboardInteractionTypeNone };
};
