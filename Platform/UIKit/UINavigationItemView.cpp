#include "UINavigationItemView.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UINavigationItemView)

void UINavigationItemView::describe(objc::ClassBuilder<UINavigationItemView>& b)
{
    b.property<&UINavigationItemView::title, &UINavigationItemView::setTitle>("title");
}
