/*
 * Exposes a navigation action's request and type to the runtime as properties without setters.
 */
#include "WKNavigationAction.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(WKNavigationAction)

void WKNavigationAction::describe(objc::ClassBuilder<WKNavigationAction>& builder)
{
    builder.property<&WKNavigationAction::request>("request");
    builder.property<&WKNavigationAction::navigationType>("navigationType");
}
