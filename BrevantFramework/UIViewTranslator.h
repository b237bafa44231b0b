#pragma once

#include "BVTranslator.h"
#include "NSArray.h"

// The fallback: a touch sequence no other translator took is recorded as a
// raw replay of all its snapshots, once UIKit has dispatched it.
class UIViewTranslator : public BVTranslator {
    OBJC_CLASS(UIViewTranslator, BVTranslator)
public:
    UIViewTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void postTranslation(BVEvent* event, NSUInteger eventOrder) override;
    void recordingSwitched(bool on) override;

    // Ended sequences waiting for their offer after dispatch.
    NSArray* events() const { return m_events.get(); }

    static void describe(objc::ClassBuilder<UIViewTranslator>& builder);

private:
    Ref<NSMutableArray> m_events;
};
