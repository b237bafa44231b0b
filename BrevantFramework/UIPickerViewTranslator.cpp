/*
 * Links a touch on a picker's wheels to the row selection that follows it. The start of the touch
 * makes sure the picker has a delegate; the end lists the picker in m_pickerViews and schedules
 * its removal. A selection event is recorded if its picker is still listed, and it uses up that
 * entry.
 */
#include "UIPickerViewTranslator.h"

#include "BVPickDescriptor.h"
#include "BVPickerValueChangedEvent.h"
#include "BVQuery+JSON.h"
#include "BVQueryBuilder.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSDelayedPerform.h"
#include "UIPickerView.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UIPickerViewTranslator)

namespace {

const SEL kPickerUnsubscribe = "unsubscribePickerView:"_sel;

}

UIPickerViewTranslator::UIPickerViewTranslator()
    : m_pickerViews(NSMutableArray::array())
    , m_dummyDelegate(make<UIPickerViewDummyDelegate>())
{
}

// Looks at the class name of the view alone; translateEvent then searches for the picker above it.
bool UIPickerViewTranslator::viewMayBePickerViewItemCell(UIView* view)
{
    for (const char* name : { "UIPickerTable", "UITableViewCellContentView", "UIPickerTableView", "UIPickerTableViewCell" }) {
        if (isViewOfClassNamed(view, name))
            return true;
    }
    return false;
}

bool UIPickerViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    // Checked first because this event arrives on the picker itself, which the test for wheel
    // views below would turn down.
    if (auto* picker = objc_cast<UIPickerView>(event->view()); picker && objc_cast<BVPickerValueChangedEvent>(event))
        return translateSelection(event, picker);
    if (!viewMayBePickerViewItemCell(event->view()))
        return false;
    if (event->type() == BVEventTypeTable)
        return true;
    bool began = beganOffer(event);
    if (!began && !endedOffer(event))
        return false;
    auto* picker = static_cast<UIPickerView*>(BVHierarchy::bvSuperviewOfType(event->view(), UIPickerView::staticClass()));
    if (!picker)
        return false;
    if (began) {
        // The selection hook lives in the delegate's class: a picker without one gets ours.
        if (!picker->delegate())
            picker->setDelegate(m_dummyDelegate.get());
        return true;
    }
    // Compared by identity and added once, so a single removal is enough to unlist the picker.
    if (m_pickerViews->indexOfObjectIdenticalTo(picker) == NSArray::NSNotFound)
        m_pickerViews->addObject(Ref<NSObject>(picker));
    // Each touch restarts the wait: with ends at 0 and 0.6 seconds, the picker is unlisted at 1.6
    // seconds, not at 1.0.
    cancelPreviousPerformRequestsWithTarget(this, kPickerUnsubscribe, picker);
    performSelector(this, kPickerUnsubscribe, picker, kUnsubscribeDelay);
    return true;
}

bool UIPickerViewTranslator::translateSelection(BVEvent* event, UIPickerView* picker)
{
    NSUInteger index = m_pickerViews->indexOfObjectIdenticalTo(picker);
    // A selection without a recent touch is taken but not recorded.
    if (index == NSArray::NSNotFound)
        return true;
    cancelPreviousPerformRequestsWithTarget(this, kPickerUnsubscribe, picker);
    // Keeps the picker alive while the array gives up its reference, since it is still used below.
    Ref<NSObject> listed(m_pickerViews->objectAtIndex(index));
    m_pickerViews->removeObjectAtIndex(index);
    // By now the entry is gone, so if no query can be built the selection is dropped and a new
    // touch is needed.
    Ref<BVQuery> query = BVQueryBuilder::sharedBuilder()->buildQueryForView(picker);
    if (!query)
        return true;
    auto* selection = static_cast<BVPickerValueChangedEvent*>(event);
    Ref<BVPickDescriptor> pick = BVPickDescriptor::pickDescriptorWithQuery(JSON::jsonQuery(query.get()).get());
    pick->setRow(selection->row());
    pick->setComponent(selection->component());
    recordDescriptor(pick.get(), event->element());
    return true;
}

void UIPickerViewTranslator::unsubscribePickerView(NSObject* pickerView)
{
    auto* picker = objc_cast<UIPickerView>(pickerView);
    if (!picker)
        return;
    // Removing the array's entry could otherwise release the picker before its delegate is looked
    // at.
    Ref<UIPickerView> keep(picker);
    NSUInteger index = m_pickerViews->indexOfObjectIdenticalTo(picker);
    if (index != NSArray::NSNotFound)
        m_pickerViews->removeObjectAtIndex(index);
    // Only the dummy is taken off; a delegate of the app's own stays in place.
    if (objc_cast<UIPickerViewDummyDelegate>(picker->delegate()))
        picker->setDelegate(nullptr);
}

void UIPickerViewTranslator::describe(objc::ClassBuilder<UIPickerViewTranslator>& b)
{
    // The delayed call finds the method by this name, which must match kPickerUnsubscribe.
    b.method<&UIPickerViewTranslator::unsubscribePickerView>("unsubscribePickerView:");
}
