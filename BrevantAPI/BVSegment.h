#pragma once

#include "BVSelectionAutomation.h"
#include "NSString.h"

class BVSegmentedControl;
class UISegment;

// One segment of a segmented control, selected by a tap on its centre.
class BVSegment : public NSObject, public BVSelectionItemAutomation {
    OBJC_CLASS(BVSegment, NSObject)
public:
    BVSegment() = default;
    BVSegment* initWithSegmentedControl(BVSegmentedControl* segmentedControl, UISegment* segment, NSInteger index);

    BVSegmentedControl* segmentedControl() const { return m_segmentedControl.get(); }
    void setSegmentedControl(BVSegmentedControl* control);
    UISegment* segment() const { return m_segment.get(); }
    void setSegment(UISegment* segment);
    NSInteger segmentIndex() const { return m_segmentIndex; }
    void setSegmentIndex(NSInteger index) { m_segmentIndex = index; }

    // Taps the centre of the segment view, taken from the view itself
    // through the control's tapAtPoint:. A segment no longer inside its
    // control is not tapped.
    void select() override;

    static void describe(objc::ClassBuilder<BVSegment>& builder);

private:
    Ref<BVSegmentedControl> m_segmentedControl;
    Ref<UISegment> m_segment;
    NSInteger m_segmentIndex { 0 };
};
