/*
 * Wraps a UIToolbar and offers its bar items for selection. Bar button items are not views, so the
 * view wrappers cannot claim them; selectionItems puts a BVBarButtonItem around each one.
 */
#include "BVToolbar.h"

#include "BVBarButtonItem.h"
#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "UIToolbar.h"

OBJC_IMPLEMENT_CLASS(BVToolbar)

BVToolbar* BVView::asToolbar()
{
    return objc_cast<BVToolbar>(this);
}

bool BVToolbar::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIToolbar::staticClass());
}

Ref<NSArray> BVToolbar::selectionItems()
{
    // Collected inside the block and made into an array afterwards; a toolbar without items gives
    // an empty array, not null.
    std::vector<Ref<NSObject>> items;
    onMainWith<UIToolbar>([&](UIToolbar* toolbar) {
        for (const Ref<UIBarButtonItem>& barItem : toolbar->itemList()) {
            auto item = make<BVBarButtonItem>();
            item->initWithBarButtonItem(barItem.get());
            items.push_back(item);
        }
    });
    return NSArray::arrayWithObjects(std::move(items));
}

void BVToolbar::describe(objc::ClassBuilder<BVToolbar>& builder)
{
    builder.adopts<BVSelectionAutomation>();
    builder.classMethod<&BVToolbar::canWrapViewType>("canWrapViewType:");
}
