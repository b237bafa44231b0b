/*
 * Records what a touch did to a table, in steps spread over several events. The touch's start
 * subscribes the table, and table events that follow record a selection or a scroll and set a flag
 * in that table's state. The touch's end, offered again after dispatch, reads the flag to decide
 * whether the raw touches must be recorded instead.
 */
#include "UITableViewTranslator.h"

#include "BVScrollToRowDescriptor.h"
#include "BVSelectRowDescriptor.h"
#include "BVTableEvent.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UITableView.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UITableViewTranslator)

namespace {

// The top of the table, as "ios.scrollToRow" counts positions.
constexpr long kScrollPositionTop = 1;

}

// One dummy delegate is made here and handed to the subscription of each table, so the tables
// share it.
UITableViewTranslator::UITableViewTranslator()
    : m_dummyDelegate(make<UITableViewDummyDelegate>())
{
}

bool UITableViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    UIView* view = event->view();
    if (!view || !(view->isKindOf<UITableView>() || isViewOfClassNamed(view, "UITableViewCellContentView") || isViewOfClassNamed(view, "ABTableViewCellView")))
        return false;
    auto* tableView = static_cast<UITableView*>(BVHierarchy::bvSuperviewOfType(view, UITableView::staticClass()));
    if (!tableView)
        return false;
    // This test stands before the others because only after dispatch has the table had the chance
    // to react to the touch. Further down, the end would be claimed without the fallback being
    // considered.
    if (eventOrder == BVEventOrderAfterDispatch)
        return translateFinishedTouch(event, tableView);
    if (beganOffer(event)) {
        subscribeTableView(tableView);
        return true;
    }
    // Claimed without recording, as the decision is left to the offer after dispatch.
    if (endedOffer(event))
        return true;
    return translateTableEvent(event, tableView);
}

bool UITableViewTranslator::translateTableEvent(BVEvent* event, UITableView* tableView)
{
    auto* tableEvent = objc_cast<BVTableEvent>(event);
    if (!tableEvent || tableEvent->type() != BVEventTypeTable)
        return false;
    int32_t subtype = tableEvent->subtype();
    // Other table events are claimed but leave the flag unset, so they do not stop the raw touches
    // from being recorded.
    if (subtype != BVEventSubtypeTableDidSelectRowAtIndexPath && subtype != BVEventSubtypeTableWillBeginDragging && subtype != BVEventSubtypeTableDidEndScrolling)
        return true;
    // Set for the start of a drag as well, though that records nothing itself: the finger can lift
    // before scrolling ends, and the touch must not be recorded raw as well as the scroll.
    if (UITableViewTranslatorStateInfo* state = stateForTableView(tableView))
        state->setDidHandleRecordedEvent(true);
    // An event on the table already carries its element. One that came through a cell's view needs
    // an element made for the table, as both descriptors address the table.
    Ref<BVElement> element = objc_cast<UITableView>(event->view()) ? Ref<BVElement>(event->element()) : BVElement::elementWithView(tableView);
    if (subtype == BVEventSubtypeTableDidSelectRowAtIndexPath) {
        recordWithQueryOf(element.get(), [tableEvent](BVJSONQuery* query) {
            Ref<BVSelectRowDescriptor> select = BVSelectRowDescriptor::selectRowDescriptorWithQuery(query);
            select->setIndexPath(tableEvent->indexPath());
            return select;
        });
    } else if (subtype == BVEventSubtypeTableDidEndScrolling) {
        recordWithQueryOf(element.get(), [tableEvent](BVJSONQuery* query) {
            Ref<BVScrollToRowDescriptor> scroll = BVScrollToRowDescriptor::scrollToRowDescriptorWithQuery(query);
            scroll->setIndexPath(tableEvent->indexPath());
            scroll->setScrollPosition(kScrollPositionTop);
            return scroll;
        });
        m_tableViewStates.scrollingEnded(tableView);
    }
    return true;
}

bool UITableViewTranslator::translateFinishedTouch(BVEvent* event, UITableView* tableView)
{
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended)
        return false;
    UITableViewTranslatorStateInfo* state = stateForTableView(tableView);
    // The flag is read before the touch is finished, because the state belongs to the
    // subscriptions that the finishing call works on. A table without state takes the raw path.
    if (state && state->didHandleRecordedEvent()) {
        m_tableViewStates.finishTouch(tableView);
        return true;
    }
    // Neither a selection nor a scroll: the touch itself is what happened.
    Ref<BVTouchesEvent> touches(ended);
    recordTouches(touches.get());
    m_tableViewStates.finishTouch(tableView);
    return false;
}

void UITableViewTranslator::subscribeTableView(UITableView* tableView)
{
    m_tableViewStates.subscribe(tableView, m_dummyDelegate.get());
}

UITableViewTranslatorStateInfo* UITableViewTranslator::stateForTableView(UITableView* tableView)
{
    return m_tableViewStates.stateFor(tableView);
}

void UITableViewTranslator::unsubscribeTableView(UITableView* tableView)
{
    m_tableViewStates.unsubscribe(tableView);
}

void UITableViewTranslator::describe(objc::ClassBuilder<UITableViewTranslator>&)
{
}
