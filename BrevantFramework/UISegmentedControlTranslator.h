#pragma once

#include "BVTranslator.h"

// Records the segment a touch on a segmented control selects.
class UISegmentedControlTranslator : public BVTranslator {
    OBJC_CLASS(UISegmentedControlTranslator, BVTranslator)
public:
    UISegmentedControlTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void segmentedControlValueChanged(NSObject* sender);

    BVEvent* event() const { return m_event.get(); }

    // How long after the touch's end its selection still counts.
    static constexpr double kUnsubscribeDelay = 0.1;

    static void describe(objc::ClassBuilder<UISegmentedControlTranslator>& builder);

private:
    Ref<BVEvent> m_event;
};
