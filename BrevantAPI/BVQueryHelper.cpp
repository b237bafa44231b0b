/*
 * Walks the view trees of the application's windows depth first, comparing each view's address
 * text with the identifier, and stops at the first match. The views themselves are returned as
 * plain pointers, with no reference held for the caller.
 */
#include "BVQueryHelper.h"

#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UIApplication+TactoAdditions.h"
#include "UIView+BVExtend.h"

OBJC_IMPLEMENT_CLASS(BVQueryHelper)

UIView* BVQueryHelper::findViewWithIdentifier(std::string_view identifier)
{
    Ref<NSArray> windows = TactoAdditions::windowsWithKeyWindow(UIApplication::sharedApplication());
    for (const Ref<NSObject>& window : *windows) {
        if (UIView* found = traverseView(objc_cast<UIView>(window.get()), identifier))
            return found;
    }
    return nullptr;
}

UIView* BVQueryHelper::traverseView(UIView* view, std::string_view identifier)
{
    // Also takes the null that the cast in findViewWithIdentifier gives for an entry that is no
    // UIView, so the search moves on to the next window.
    if (!view || !BVExtend::isRecordable(view))
        return nullptr;
    if (objc::pointerText(view) == identifier)
        return view;
    for (const Ref<UIView>& subview : view->subviewList()) {
        if (UIView* found = traverseView(subview.get(), identifier))
            return found;
    }
    return nullptr;
}

void BVQueryHelper::describe(objc::ClassBuilder<BVQueryHelper>&)
{
}
