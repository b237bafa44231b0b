/*
 * Wraps a toolbar item and selects it by touch: the stored item leads to a query for its private
 * view, and that query's BVView wrapper is tapped.
 */
#include "BVBarButtonItem.h"

#include "BVView.h"
#include "ClassBuilder.h"
#include "UIBarButtonItem.h"

OBJC_IMPLEMENT_CLASS(BVBarButtonItem)

BVBarButtonItem* BVBarButtonItem::initWithBarButtonItem(UIBarButtonItem* barButtonItem)
{
    setBarButtonItem(barButtonItem);
    return this;
}

void BVBarButtonItem::setBarButtonItem(UIBarButtonItem* item)
{
    m_barButtonItem = Ref<UIBarButtonItem>(item);
}

void BVBarButtonItem::select()
{
    // This local reference keeps the item alive during the lookup, even if setBarButtonItem
    // replaces the member.
    Ref<UIBarButtonItem> item = m_barButtonItem;
    if (Ref<BVView> itemView = BVView::wrapperForQuery(BVView::builtQueryForViewUnderKey(item.get(), "_view").get()))
        itemView->tap();
}

void BVBarButtonItem::describe(objc::ClassBuilder<BVBarButtonItem>& builder)
{
    builder.adopts<BVSelectionItemAutomation>();
    builder.property<&BVBarButtonItem::barButtonItem, &BVBarButtonItem::setBarButtonItem>("barButtonItem");
}
