#include "BVSegment.h"

#include "BVSegmentedControl.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "UISegment.h"

OBJC_IMPLEMENT_CLASS(BVSegment)

BVSegment* BVSegment::initWithSegmentedControl(BVSegmentedControl* segmentedControl, UISegment* segment, NSInteger index)
{
    setSegmentedControl(segmentedControl);
    setSegment(segment);
    m_segmentIndex = index;
    return this;
}

void BVSegment::setSegmentedControl(BVSegmentedControl* control)
{
    m_segmentedControl = Ref<BVSegmentedControl>(control);
}

void BVSegment::setSegment(UISegment* segment)
{
    m_segment = Ref<UISegment>(segment);
}

void BVSegment::select()
{
    Ref<BVSegmentedControl> control = m_segmentedControl;
    Ref<UISegment> segment = m_segment;
    Ref<UIView> controlView = control ? control->view() : nullptr;
    if (!segment || !controlView)
        return;
    // The centre comes from the segment view itself, which is known, rather
    // than from a query for it: a segment the query builder cannot single
    // out would otherwise be tapped at (0, 0), in the first segment.
    bool inside = false;
    CGPoint centre = CGPointZero;
    dispatch_main_thread([&] {
        if (!segment->isDescendantOfView(controlView.get()))
            return;
        CGRect bounds = segment->bounds();
        centre = segment->convertPointToView(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)), controlView.get());
        inside = true;
    });
    if (inside)
        control->tapAtPoint(centre);
}

void BVSegment::describe(objc::ClassBuilder<BVSegment>& builder)
{
    builder.adopts<BVSelectionItemAutomation>();
    builder.property<&BVSegment::segmentedControl, &BVSegment::setSegmentedControl>("segmentedControl");
    builder.property<&BVSegment::segment, &BVSegment::setSegment>("segment");
    builder.property<&BVSegment::segmentIndex, &BVSegment::setSegmentIndex>("segmentIndex");
}
