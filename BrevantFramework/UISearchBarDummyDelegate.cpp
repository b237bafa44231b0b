#include "UISearchBarDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UISearchBarDummyDelegate)

void UISearchBarDummyDelegate::describe(objc::ClassBuilder<UISearchBarDummyDelegate>& b)
{
    b.adoptsProtocol("UISearchBarDelegate");
    b.method<&UISearchBarDummyDelegate::searchBarTextDidChange>("searchBar:textDidChange:");
}
