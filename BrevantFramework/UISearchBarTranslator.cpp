/*
 * Sorts events by where they happen: in a search bar's field, on the bar itself, on the keyboard
 * or elsewhere. Focus on the field subscribes its bar and loss of focus ends that. Value changes
 * of the bar are recorded if m_subscription lets them through, and postTranslation keeps that
 * object informed of the offers made.
 */
#include "UISearchBarTranslator.h"

#include "BVGestureTypes.h"
#include "BVQuery.h"
#include "BVQueryBuilder.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "Runtime.h"
#include "UISearchBar.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UISearchBarTranslator)

namespace {

bool isSearchField(UIView* view)
{
    return BVTranslator::isViewOfClassNamed(view, "UISearchBarTextField");
}

}

UISearchBarTranslator::UISearchBarTranslator()
    : m_subscription(decltype(m_subscription)::DummyTest::Identity)
{
}

bool UISearchBarTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    UIView* view = event->view();
    if (isSearchField(view))
        return translateFieldEvent(event);
    if (auto* searchBar = objc_cast<UISearchBar>(view))
        return translateBarEvent(event, searchBar);
    // While a bar is subscribed, keyboard events are its typing: they are taken here, before the
    // line below could mark the text change they cause as one to ignore.
    if (subscribedSearchBar() && bvIsKeyboardView(view))
        return true;
    m_subscription.setShouldIgnoreNextTextChange(true);
    return false;
}

bool UISearchBarTranslator::translateFieldEvent(BVEvent* event)
{
    Class* barClass = NSClassFromString("UISearchBar");
    // A field that is not inside a search bar is left to others, as is every field if the class is
    // not found.
    auto* searchBar = barClass ? objc_cast<UISearchBar>(BVHierarchy::bvSuperviewOfType(event->view(), barClass)) : nullptr;
    if (!searchBar)
        return false;
    if (beganOffer(event))
        return true;
    if (endedOffer(event)) {
        recordTap(event->element(), BVTapTypeCenter);
        return true;
    }
    if (event->type() != BVEventTypeResponder)
        return false;
    if (event->subtype() == BVEventSubtypeBecomeFirstResponder) {
        Ref<BVQuery> query = BVQueryBuilder::sharedBuilder()->buildQueryForView(searchBar);
        subscribeSearchBar(searchBar, query.get());
        return true;
    }
    if (event->subtype() == BVEventSubtypeResignFirstResponder) {
        // If focus moves between two bars and the new one is subscribed first, the old one's
        // resignation must not end the new subscription.
        if (searchBar == subscribedSearchBar())
            unsubscribeSearchBar();
        return true;
    }
    return false;
}

bool UISearchBarTranslator::translateBarEvent(BVEvent* event, UISearchBar* searchBar)
{
    if (event->type() != BVEventTypeValueChanged)
        return false;
    // The subscription decides whether this change counts. The event is taken either way, so a
    // dropped change does not reach another translator.
    if (m_subscription.takeTextChange())
        recordText(event->element(), searchBar->text());
    return true;
}

void UISearchBarTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    // Passes on whether the event came from a search field, which the subscription is not left to
    // find out itself.
    m_subscription.noteOffer(event, eventOrder, isSearchField(event->view()));
}

void UISearchBarTranslator::subscribeSearchBar(UISearchBar* searchBar, BVQuery* query)
{
    m_subscription.subscribe(searchBar, query);
}

void UISearchBarTranslator::unsubscribeSearchBar()
{
    m_subscription.unsubscribe();
}

void UISearchBarTranslator::describe(objc::ClassBuilder<UISearchBarTranslator>&)
{
}
