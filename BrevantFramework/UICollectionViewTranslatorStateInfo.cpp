/*
 * Registers two of a list's three flags as named runtime properties; the third, waitsForScrollEnd,
 * is left out and is reached through its C++ accessors.
 */
#include "UICollectionViewTranslatorStateInfo.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewTranslatorStateInfo)

void UICollectionViewTranslatorStateInfo::describe(objc::ClassBuilder<UICollectionViewTranslatorStateInfo>& b)
{
    b.property<&UICollectionViewTranslatorStateInfo::usesDummyDelegate, &UICollectionViewTranslatorStateInfo::setUsesDummyDelegate>("usesDummyDelegate");
    b.property<&UICollectionViewTranslatorStateInfo::didHandleRecordedEvent, &UICollectionViewTranslatorStateInfo::setDidHandleRecordedEvent>("didHandleRecordedEvent");
}
