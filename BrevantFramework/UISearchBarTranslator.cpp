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

bool isKeyboardView(UIView* view)
{
    return BVTranslator::isViewOfClassNamed(view, "UIKeyboardLayoutStar");
}

}

UISearchBarTranslator::UISearchBarTranslator()
    : m_dummyDelegate(make<UISearchBarDummyDelegate>())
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
    if (m_subscribedSearchBar && isKeyboardView(view))
        return true;
    m_shouldIgnoreNextTextChange = true;
    return false;
}

bool UISearchBarTranslator::translateFieldEvent(BVEvent* event)
{
    Class* barClass = NSClassFromString("UISearchBar");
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
        if (searchBar == m_subscribedSearchBar.get())
            unsubscribeSearchBar();
        return true;
    }
    return false;
}

bool UISearchBarTranslator::translateBarEvent(BVEvent* event, UISearchBar* searchBar)
{
    if (event->type() != BVEventTypeValueChanged)
        return false;
    if (m_shouldIgnoreNextTextChange) {
        m_shouldIgnoreNextTextChange = false;
        return true;
    }
    recordText(event->element(), searchBar->text());
    return true;
}

void UISearchBarTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch || !m_subscribedSearchBar)
        return;
    if (!isSearchField(event->view()) && !isKeyboardView(event->view()))
        m_shouldIgnoreNextTextChange = true;
}

void UISearchBarTranslator::subscribeSearchBar(UISearchBar* searchBar, BVQuery* query)
{
    if (!searchBar || searchBar == m_subscribedSearchBar.get())
        return;
    unsubscribeSearchBar();
    // The hook lives in the delegate's class: a bar without one gets ours.
    if (!searchBar->delegate())
        searchBar->setDelegate(m_dummyDelegate.get());
    m_subscribedSearchBar = Ref<UISearchBar>(searchBar);
    m_subscribedSearchBarQuery = Ref<BVQuery>(query);
    m_shouldIgnoreNextTextChange = false;
}

void UISearchBarTranslator::unsubscribeSearchBar()
{
    if (m_subscribedSearchBar && m_subscribedSearchBar->delegate() == m_dummyDelegate.get())
        m_subscribedSearchBar->setDelegate(nullptr);
    m_subscribedSearchBar = nullptr;
    m_subscribedSearchBarQuery = nullptr;
}

void UISearchBarTranslator::describe(objc::ClassBuilder<UISearchBarTranslator>&)
{
}
