/*
 * Offers BVWKWebView as its single view wrapper; the two queries that return false leave outTypes
 * untouched, so the list has meaning only after true.
 */
#include "BVWebKitAPIExtension.h"

#include "BVWKWebView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVWebKitAPIExtension)

bool BVWebKitAPIExtension::valueTypes(std::vector<Class*>*)
{
    return false;
}

bool BVWebKitAPIExtension::viewTypes(std::vector<Class*>* outTypes)
{
    *outTypes = { BVWKWebView::staticClass() };
    return true;
}

bool BVWebKitAPIExtension::htmlControlTypes(std::vector<Class*>*)
{
    return false;
}

void BVWebKitAPIExtension::describe(objc::ClassBuilder<BVWebKitAPIExtension>& builder)
{
    builder.adopts<BVAPIExtension>();
}
