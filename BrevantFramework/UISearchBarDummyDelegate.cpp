/*
 * Adopts the search bar delegate protocol in the runtime, with text change as the one method
 * registered.
 */
#include "UISearchBarDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UISearchBar.h"

OBJC_IMPLEMENT_CLASS(UISearchBarDummyDelegate)

void UISearchBarDummyDelegate::describe(objc::ClassBuilder<UISearchBarDummyDelegate>& b)
{
    objc::adoptProtocol<UISearchBarDelegate, &UISearchBarDelegate::searchBarTextDidChange>(b);
}
