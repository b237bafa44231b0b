/*
 * Turns touches and collection events, on a collection view or on views inside its cells, into
 * recorded select-item and scroll-to-item steps. The start of a touch subscribes the list; the
 * collection events that follow mark the list's state as handled, and some of them record a step.
 * The end of the touch is taken before dispatch without a decision, and its offer after dispatch
 * reads the mark and closes the touch. These phases share no local data: they meet in the state
 * that m_collectionViewStates keeps for the list.
 */
#include "UICollectionViewTranslator.h"

#include "BVCollectionEvent.h"
#include "BVScrollToItemDescriptor.h"
#include "BVSelectItemDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UICollectionView.h"
#include "UICollectionViewCell.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewTranslator)

namespace {

// The top of the view, as "ios.scrollToItem" counts positions.
constexpr unsigned long kCollectionScrollPositionTop = 1;

}

UICollectionViewTranslator::UICollectionViewTranslator()
    : m_dummyDelegate(make<UICollectionViewDummyDelegate>())
{
}

bool UICollectionViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    UIView* view = event->view();
    // A view that is neither a collection view nor below a cell, such as a section header, is
    // turned down even though a list may hold it.
    if (!view || !(view->isKindOf<UICollectionView>() || BVHierarchy::bvSuperviewOfType(view, UICollectionViewCell::staticClass())))
        return false;
    auto* collectionView = static_cast<UICollectionView*>(BVHierarchy::bvSuperviewOfType(view, UICollectionView::staticClass()));
    if (!collectionView)
        return false;
    if (eventOrder == BVEventOrderAfterDispatch)
        return translateFinishedTouch(event, collectionView);
    if (beganOffer(event)) {
        subscribeCollectionView(collectionView);
        return true;
    }
    // Nothing is decided yet: a selection caused by this touch can arrive during dispatch, so the
    // verdict waits for translateFinishedTouch.
    if (endedOffer(event))
        return true;
    return translateCollectionEvent(event, collectionView);
}

bool UICollectionViewTranslator::translateCollectionEvent(BVEvent* event, UICollectionView* collectionView)
{
    auto* collectionEvent = objc_cast<BVCollectionEvent>(event);
    if (!collectionEvent || collectionEvent->type() != BVEventTypeHtmlSelectionChanged)
        return false;
    int32_t subtype = collectionEvent->subtype();
    // Other subtypes are taken too, but leave no step and no mark on the state.
    if (subtype != BVEventSubtypeCollectionDidSelectItemAtIndexPath && subtype != BVEventSubtypeCollectionWillBeginDragging
        && subtype != BVEventSubtypeCollectionDidEndScrolling)
        return true;
    // The start of a drag gets no further than this mark. It makes the touch count as handled,
    // while the scroll step itself waits for the end of scrolling.
    if (UICollectionViewTranslatorStateInfo* state = stateForCollectionView(collectionView))
        state->setDidHandleRecordedEvent(true);
    // An event raised on a view inside a cell carries that view's element, so one is built for the
    // list instead.
    Ref<BVElement> element = objc_cast<UICollectionView>(event->view()) ? Ref<BVElement>(event->element()) : BVElement::elementWithView(collectionView);
    if (subtype == BVEventSubtypeCollectionDidSelectItemAtIndexPath) {
        recordWithQueryOf(element.get(), [collectionEvent](BVJSONQuery* query) {
            Ref<BVSelectItemDescriptor> select = BVSelectItemDescriptor::selectItemDescriptorWithQuery(query);
            select->setIndexPath(collectionEvent->indexPath());
            return select;
        });
    } else if (subtype == BVEventSubtypeCollectionDidEndScrolling) {
        recordWithQueryOf(element.get(), [collectionEvent](BVJSONQuery* query) {
            Ref<BVScrollToItemDescriptor> scroll = BVScrollToItemDescriptor::scrollToItemDescriptorWithQuery(query);
            scroll->setIndexPath(collectionEvent->indexPath());
            scroll->setScrollPosition(kCollectionScrollPositionTop);
            return scroll;
        });
        m_collectionViewStates.scrollingEnded(collectionView);
    }
    return true;
}

bool UICollectionViewTranslator::translateFinishedTouch(BVEvent* event, UICollectionView* collectionView)
{
    if (!endedOffer(event))
        return false;
    // A touch that neither selected nor scrolled is not recorded.
    UICollectionViewTranslatorStateInfo* state = stateForCollectionView(collectionView);
    // Read before finishTouch, which may end the state; the pointer is not used after that call.
    bool handled = state && state->didHandleRecordedEvent();
    m_collectionViewStates.finishTouch(collectionView);
    return handled;
}

void UICollectionViewTranslator::subscribeCollectionView(UICollectionView* collectionView)
{
    m_collectionViewStates.subscribe(collectionView, m_dummyDelegate.get());
}

UICollectionViewTranslatorStateInfo* UICollectionViewTranslator::stateForCollectionView(UICollectionView* collectionView)
{
    return m_collectionViewStates.stateFor(collectionView);
}

void UICollectionViewTranslator::unsubscribeCollectionView(UICollectionView* collectionView)
{
    if (collectionView)
        m_collectionViewStates.unsubscribe(collectionView);
}

void UICollectionViewTranslator::describe(objc::ClassBuilder<UICollectionViewTranslator>&)
{
}
