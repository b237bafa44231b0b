#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

// The one screen: a portrait phone of 320 × 568 points at scale 2 unless a
// test or the host configures another.
class UIScreen : public NSObject {
    OBJC_CLASS(UIScreen, NSObject)
public:
    UIScreen() = default;
    static UIScreen* mainScreen();

    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds);
    CGRect applicationFrame() const;
    CGFloat scale() const { return m_scale; }
    void setScale(CGFloat scale);

    static void describe(objc::ClassBuilder<UIScreen>& builder);

private:
    CGRect m_bounds { { 0, 0 }, { 320, 568 } };
    CGFloat m_scale { 2 };
};
