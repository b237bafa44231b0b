/*
 * Turns the end of a touch on a tab-bar button into a selection on the enclosing tab bar. The
 * index is found by the toolbar translator's lookup, which matches the button against the view of
 * each item.
 */
#include "UITabBarTranslator.h"

#include "BVQuery+JSON.h"
#include "BVQueryBuilder.h"
#include "BVSelectionDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSValue.h"
#include "UIView+BVHierarchy.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIToolbarTranslator.h"

OBJC_IMPLEMENT_CLASS(UITabBarTranslator)

bool UITabBarTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !isViewOfClassNamed(ended->view(), "UITabBarButton"))
        return false;
    auto* tabBar = static_cast<UITabBar*>(BVHierarchy::bvSuperviewOfType(ended->view(), UITabBar::staticClass()));
    if (!tabBar)
        return false;
    std::optional<NSUInteger> index = UIToolbarTranslator::indexOfItemView(tabBar->items().get(), ended->view());
    Ref<BVQuery> barQuery = BVQueryBuilder::sharedBuilder()->buildQueryForView(tabBar);
    // The touch is claimed even when the index or the bar's query is missing, but then nothing is
    // recorded for it here.
    if (!index || !barQuery)
        return true;
    // The query describes the bar, so the index is relative to its items, while the element
    // recorded along with it is the touch event's own.
    Ref<BVSelectionDescriptor> selection = BVSelectionDescriptor::selectionDescriptorWithQuery(JSON::jsonQuery(barQuery.get()).get());
    selection->setIndex(NSNumber::numberWith(static_cast<NSInteger>(*index)).get());
    recordDescriptor(selection.get(), ended->element());
    return true;
}

void UITabBarTranslator::describe(objc::ClassBuilder<UITabBarTranslator>&)
{
}
