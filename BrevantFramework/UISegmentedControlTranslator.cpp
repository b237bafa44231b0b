/*
 * Turns a touch on a segmented control into a selection of the segment the control reports. The
 * touch's start keeps the event and adds the translator as a value-changed target, the action
 * records the selected index against the kept event's element, and the touch's end schedules the
 * removal of both.
 */
#include "UISegmentedControlTranslator.h"

#include "BVSelectionDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSValue.h"
#include "UISegmentedControl.h"

OBJC_IMPLEMENT_CLASS(UISegmentedControlTranslator)

namespace {

const SEL kSegmentValueChanged = "segmentedControlValueChanged:"_sel;

}

bool UISegmentedControlTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    auto* control = objc_cast<UISegmentedControl>(event->view());
    if (eventOrder == BVEventOrderAfterDispatch || !control)
        return false;
    if (beganOffer(event)) {
        m_event = Ref<BVEvent>(event);
        control->addTarget(this, kSegmentValueChanged, UIControlEventValueChanged);
        return true;
    }
    if (!endedOffer(event))
        return false;
    // The block holds the translator strongly, as it is the target to remove, but the control
    // weakly, so a control that goes away during the delay is not kept alive by it.
    Ref<UISegmentedControlTranslator> self(this);
    WeakPtr<UISegmentedControl> weakControl(control);
    // The delay is scaled before the cast: 0.1 s becomes 100,000,000 ns, while casting 0.1 first
    // would give 0.
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(kUnsubscribeDelay * NSEC_PER_SEC)), dispatch_get_main_queue(), [self, weakControl] {
        self->m_event = nullptr;
        if (Ref<UISegmentedControl> segmented = weakControl.lock())
            segmented->removeTarget(self.get(), kSegmentValueChanged, UIControlEventValueChanged);
    });
    return true;
}

void UISegmentedControlTranslator::segmentedControlValueChanged(NSObject* sender)
{
    auto* control = objc_cast<UISegmentedControl>(sender);
    // The element comes from the kept event, so a change after the delayed clean-up has nothing to
    // be recorded against and is dropped.
    if (!control || !m_event)
        return;
    recordWithQueryOf(m_event->element(), [control](BVJSONQuery* query) {
        Ref<BVSelectionDescriptor> selection = BVSelectionDescriptor::selectionDescriptorWithQuery(query);
        selection->setIndex(NSNumber::numberWithInteger(control->selectedSegmentIndex()).get());
        return selection;
    });
}

void UISegmentedControlTranslator::describe(objc::ClassBuilder<UISegmentedControlTranslator>& b)
{
    b.method<&UISegmentedControlTranslator::segmentedControlValueChanged>("segmentedControlValueChanged:");
}
