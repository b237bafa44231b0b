#pragma once

#include "CGGeometry.h"
#include "NSCoder.h"
#include "NSCopying.h"
#include "UIKitTypes.h"

class UIDevice;
class UITouch;

// Names of the touch phases 0 to 4, indexed by phase.
extern const char* const UITouchPhaseNames[5];

// A snapshot of one live touch, made while recording and replayed later.
// Archive keys: "version" (1, written only), "uiTouchId", "timestamp",
// "phase", "locationInWindow" (point text). Reading refuses what a replay
// cannot use: a phase outside 0 to 4, a time or a location that is not a
// finite number, an id that is not text or is longer than kMaxIdLength.
class BVTouch : public NSObject, public NSCoding, public NSCopying {
    OBJC_CLASS(BVTouch, NSObject)
public:
    static constexpr size_t kMaxIdLength = 256;

    // No id, now (seconds since the reference date), phase 0, location (0, 0).
    BVTouch();
    // The live touch's identity ("%p" of the object), time, phase and window location.
    explicit BVTouch(UITouch* touch);
    static Ref<BVTouch> touch() { return make<BVTouch>(); }
    static Ref<BVTouch> touchWithTouch(UITouch* touch) { return make<BVTouch>(touch); }

    NSString* uiTouchId() const { return m_uiTouchId.get(); }
    void setUiTouchId(const NSString* identifier);
    double timestamp() const { return m_timestamp; }
    void setTimestamp(double timestamp) { m_timestamp = timestamp; }
    NSInteger phase() const { return m_phase; }
    void setPhase(NSInteger phase) { m_phase = phase; }
    CGPoint locationInWindow() const { return m_locationInWindow; }
    void setLocationInWindow(CGPoint location) { m_locationInWindow = location; }

    UIDevice* currentDevice() const;
    // A new touch with the same four fields.
    Ref<BVTouch> copy() const;
    Ref<NSObject> copyWithZone(NSZone*) const override;

    // "<BVTouch phase:UITouchPhaseEnded location:(10, 21)>"; a phase without a
    // name shows as its number.
    std::string description() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<BVTouch>& builder);

private:
    Ref<NSString> m_uiTouchId;
    double m_timestamp { 0 };
    NSInteger m_phase { 0 };
    CGPoint m_locationInWindow {};
};
