/*
 * Reports whether the found view is visible, replacing the base class's pipeline. The view is not
 * scrolled first, so it is judged where it stands, and a negative answer is still a successful
 * result.
 */
#include "BVElementVisibleDescriptor.h"

#include "BVView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVElementVisibleDescriptor)

Ref<NSString> BVElementVisibleDescriptor::cmd()
{
    return NSString::create("ios.elementVisible");
}

Ref<NSArray> BVElementVisibleDescriptor::requiredParams()
{
    return NSArray::array();
}

bool BVElementVisibleDescriptor::performOperation(nlohmann::json& outResult)
{
    // A missing query leaves found null, which gives false like a query without a match.
    Ref<BVQuery> found = query() ? query()->execute() : nullptr;
    Ref<UIView> view = found ? found->view() : nullptr;
    bool visible = false;
    if (view) {
        // A step that is not a view wrapper still has its view judged by the
        // base wrapper's rule.
        Ref<BVView> element = objc_cast<BVView>(found);
        if (!element)
            element = BVView::viewWithView(view.get());
        // The base pipeline applies this same test, but only after trying to scroll.
        visible = element->isVisible();
    }
    outResult = buildSuccessResultWithCustomParams({ { "isVisible", visible } });
    return true;
}

void BVElementVisibleDescriptor::describe(objc::ClassBuilder<BVElementVisibleDescriptor>& builder)
{
    builder.classMethod<&BVElementVisibleDescriptor::cmd>("cmd");
    builder.classMethod<&BVElementVisibleDescriptor::requiredParams>("requiredParams");
}
