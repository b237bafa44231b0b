/*
 * Exposes the two flags of a table's state as named properties. The table translator uses the
 * handled flag to tell touches that led to a table event from the rest.
 */
#include "UITableViewTranslatorStateInfo.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewTranslatorStateInfo)

void UITableViewTranslatorStateInfo::describe(objc::ClassBuilder<UITableViewTranslatorStateInfo>& b)
{
    b.property<&UITableViewTranslatorStateInfo::usesDummyDelegate, &UITableViewTranslatorStateInfo::setUsesDummyDelegate>("usesDummyDelegate");
    b.property<&UITableViewTranslatorStateInfo::didHandleRecordedEvent, &UITableViewTranslatorStateInfo::setDidHandleRecordedEvent>("didHandleRecordedEvent");
}
