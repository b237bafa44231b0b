/*
 * Registers the per-list state classes with the runtime and exposes two of the base class's flags
 * as properties.
 */
#include "BVListTranslatorStateInfo.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVListTranslatorStateInfo)
OBJC_IMPLEMENT_CLASS(UITableViewTranslatorStateInfo)
OBJC_IMPLEMENT_CLASS(UICollectionViewTranslatorStateInfo)

void BVListTranslatorStateInfo::describe(objc::ClassBuilder<BVListTranslatorStateInfo>& b)
{
    // waitsForScrollEnd is not registered, so it is reached only through its C++ accessors, as
    // BVListSubscriptions does.
    b.property<&BVListTranslatorStateInfo::usesDummyDelegate, &BVListTranslatorStateInfo::setUsesDummyDelegate>("usesDummyDelegate");
    b.property<&BVListTranslatorStateInfo::didHandleRecordedEvent, &BVListTranslatorStateInfo::setDidHandleRecordedEvent>("didHandleRecordedEvent");
}

// Adds no members of its own; the shared flags are registered on the base class.
void UITableViewTranslatorStateInfo::describe(objc::ClassBuilder<UITableViewTranslatorStateInfo>&)
{
}

void UICollectionViewTranslatorStateInfo::describe(objc::ClassBuilder<UICollectionViewTranslatorStateInfo>&)
{
}
