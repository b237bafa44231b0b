#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.getValue": reads one named property of the found view and answers its
// JSON form under "value". Reads only what key-value coding reaches
// (declared properties, registered getters, ivars), so a name from outside
// never calls a method.
class BVGetValueDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVGetValueDescriptor, BVDescriptorAutomationHandler)
public:
    BVGetValueDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    // Nil when "property" is absent or not text.
    NSString* propertyName() const { return m_propertyName.get(); }
    void setPropertyName(Ref<NSString> propertyName) { m_propertyName = std::move(propertyName); }

    // The base's keys, then "property" (not written back by encoding).
    void initWithJSONCoder(BVJSONCoder* coder) override;
    // Bypasses the element pipeline: the query with the time-out, then the
    // read on the main thread.
    bool performOperation(nlohmann::json& outResult) override;

    static void describe(objc::ClassBuilder<BVGetValueDescriptor>& builder);

private:
    Ref<NSString> m_propertyName;
};
