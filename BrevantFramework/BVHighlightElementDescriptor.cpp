/*
 * Places or clears the overlay's outline and reports whether that worked. performOperation first
 * settles on a view, by identifier or by query, and skips this when cancelling. It then passes the
 * result to the annotation service on the main thread, whether or not a view was found.
 */
#include "BVHighlightElementDescriptor.h"

#include "BVAnnotation.h"
#include "BVJSONCoder.h"
#include "BVQuery.h"
#include "BVQueryHelper.h"
#include "ClassBuilder.h"
#include "Dispatch.h"

OBJC_IMPLEMENT_CLASS(BVHighlightElementDescriptor)

Ref<NSString> BVHighlightElementDescriptor::cmd()
{
    return NSString::create("ctrl.highlightElement");
}

Ref<NSArray> BVHighlightElementDescriptor::requiredParams()
{
    return NSArray::array();
}

void BVHighlightElementDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // A key that is absent leaves the member as it was.
    if (coder->containsValueForKey("cancel"))
        m_cancel = coder->decodeBoolForKey("cancel");
    if (coder->containsValueForKey("identifier"))
        m_identifier = coder->decodeObjectForKey("identifier");
}

bool BVHighlightElementDescriptor::performOperation(nlohmann::json& outResult)
{
    Ref<UIView> view;
    if (!m_cancel) {
        // An identifier that matches no view does not fall back to the query.
        if (m_identifier) {
            std::string identifier = m_identifier->UTF8String();
            dispatch_main_thread([&] { view = Ref<UIView>(BVQueryHelper::findViewWithIdentifier(identifier)); });
        } else if (query()) {
            // Waits here on the command thread, never on the main thread.
            Ref<BVQuery> found = query()->executeWithTimeout(timeout());
            view = found ? found->view() : nullptr;
        }
    }
    // Without an annotation service nothing is drawn, but the answer is still worked out from the
    // view.
    Ref<BVAnnotation> annotation = annotationService();
    if (annotation) {
        dispatch_main_thread([&] {
            // A failed search takes the same path as "cancel", an empty rectangle and no view, so
            // an earlier outline does not stay on.
            if (view)
                annotation->highlightRect(view->bounds(), view.get());
            else
                annotation->highlightRect(CGRectZero, nullptr);
        });
    }
    bool highlighted = m_cancel || view;
    outResult = highlighted ? buildSuccessResult() : buildFailureResultWithReason(kNotFoundReason);
    return highlighted;
}

void BVHighlightElementDescriptor::describe(objc::ClassBuilder<BVHighlightElementDescriptor>& builder)
{
    builder.classMethod<&BVHighlightElementDescriptor::cmd>("cmd");
    builder.classMethod<&BVHighlightElementDescriptor::requiredParams>("requiredParams");
}
