/*
 * Keeps the type, place, count and timing of one tap command. The setters store what they are
 * given without checks or conversion, so a value is interpreted only when the command runs or is
 * encoded. Which members matter depends on the type, and a descriptor built in code must set them
 * itself, because the multi-tap defaults are applied only while decoding.
 */
#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"

// "ios.tap": a tap, long press or multi-tap on the found view, by `type`
// (a BVTapType). Also the recorded form of the user's taps.
class BVTapDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVTapDescriptor, BVDescriptorAutomationHandler)
public:
    // In seconds, unlike the tap delays.
    static constexpr double kLongPressSeconds = 1.5;
    // Used both as the value for a missing delay and as the limit above which a delay is written,
    // so changing it also changes how records without the keys are read.
    static constexpr float kDefaultTapDelay = 0.01f;

    BVTapDescriptor() = default;
    static Ref<BVTapDescriptor> tapDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    long type() const { return m_type; }
    void setType(long type) { m_type = type; }
    // Read for point taps and multi-taps only; the other types work out their own place.
    CGPoint tapLocation() const { return m_tapLocation; }
    void setTapLocation(CGPoint location) { m_tapLocation = location; }
    long tapCount() const { return m_tapCount; }
    void setTapCount(long count) { m_tapCount = count; }
    // Milliseconds.
    float tapDownDelay() const { return m_tapDownDelay; }
    void setTapDownDelay(float delay) { m_tapDownDelay = delay; }
    float tapUpDelay() const { return m_tapUpDelay; }
    void setTapUpDelay(float delay) { m_tapUpDelay = delay; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVTapDescriptor>& builder);

private:
    // A descriptor that is never given a type taps the centre of the view.
    long m_type { BVTapTypeCenter };
    CGPoint m_tapLocation { 0, 0 };
    // Zero until set or decoded; decoding a multi-tap without a count puts 1 here.
    long m_tapCount { 0 };
    float m_tapDownDelay { 0 };
    float m_tapUpDelay { 0 };
};
