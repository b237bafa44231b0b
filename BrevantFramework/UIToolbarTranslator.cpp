/*
 * Turns the end of a touch on a toolbar button into a selection of its index on the toolbar. The
 * index lookup is static because the tab-bar translator uses it too.
 */
#include "UIToolbarTranslator.h"

#include "BVSelectionDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "NSValue.h"
#include "UIView+BVHierarchy.h"
#include "UIToolbar.h"

OBJC_IMPLEMENT_CLASS(UIToolbarTranslator)

std::optional<NSUInteger> UIToolbarTranslator::indexOfItemView(NSArray* items, UIView* view)
{
    if (!items || !view)
        return std::nullopt;
    for (NSUInteger index = 0; index < items->count(); ++index) {
        NSObject* item = items->objectAtIndex(index);
        try {
            if (item && item->valueForKey("_view").get() == view)
                return index;
        } catch (const NSException&) {
            // An item without a view of its own shows nothing to match.
        }
    }
    return std::nullopt;
}

bool UIToolbarTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !isViewOfClassNamed(ended->view(), "UIToolbarButton"))
        return false;
    auto* toolbar = static_cast<UIToolbar*>(BVHierarchy::bvSuperviewOfType(ended->view(), UIToolbar::staticClass()));
    if (!toolbar)
        return false;
    std::optional<NSUInteger> index = indexOfItemView(toolbar->items().get(), ended->view());
    // A button that matches no item is claimed but not recorded.
    if (!index)
        return true;
    // The element is the toolbar's and not the button's, because the index only has meaning
    // relative to the bar.
    Ref<BVElement> element = BVElement::elementWithView(toolbar);
    recordWithQueryOf(element.get(), [&](BVJSONQuery* query) {
        Ref<BVSelectionDescriptor> selection = BVSelectionDescriptor::selectionDescriptorWithQuery(query);
        selection->setIndex(NSNumber::numberWith(static_cast<NSInteger>(*index)).get());
        return selection;
    });
    return true;
}

void UIToolbarTranslator::describe(objc::ClassBuilder<UIToolbarTranslator>&)
{
}
