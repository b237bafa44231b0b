/*
 * Runs a command against a single element: the stored query is executed, the result goes through a
 * series of checks, and the first check that fails puts its reason in outResult and ends the run
 * with false. An element that passes reaches performOperationOnQueryable, where a subclass does
 * its work; the base version only reports failure. Decoding sets the query and the timings that
 * the run reads.
 */
#include "BVDescriptorAutomationHandler.h"

#include "BVAnnotation.h"
#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "BVView.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(BVDescriptorAutomationHandler)

BVDescriptorAutomationHandler* BVDescriptorAutomationHandler::initWithQuery(BVJSONQuery* query)
{
    m_query = Ref<BVJSONQuery>(query);
    return this;
}

bool BVDescriptorAutomationHandler::performOperation(nlohmann::json& outResult)
{
    Ref<BVQuery> found;
    // A timeout of zero or less goes to execute() instead of the timed call. With no query, found
    // stays null and the run ends in the failure below.
    if (m_query)
        found = m_timeout > 0 ? m_query->executeWithTimeout(m_timeout) : m_query->execute();
    Ref<UIView> view = found ? found->view() : nullptr;
    if (!found || !view) {
        outResult = buildFailureResultWithReason("Timeout Occurred: View could not be found.");
        return false;
    }
    for (Protocol* protocol : queryableShouldConformToProtocols()) {
        if (!protocol || !found->conformsToProtocol(protocol)) {
            outResult = buildFailureResultWithReason("Found view is not of the correct protocol.");
            return false;
        }
    }
    // Before the wrapper classes are registered a step answers a plain
    // query; the checks then run through a base wrapper of its view.
    Ref<BVView> element = objc_cast<BVView>(found.get());
    if (!element)
        element = BVView::viewWithView(view.get());
    // The pause blocks the calling thread, and comes before the visibility check so that the check
    // sees the view after scrolling.
    if (m_autoScroll && element->bvScrollIntoView())
        NSThread::sleepForTimeInterval(m_autoScrollWait);
    if (!element->isVisible()) {
        outResult = buildFailureResultWithReason("View was found, but is not visible.");
        return false;
    }
    CGRect bounds = CGRectZero;
    // UIKit is read on the main thread. The lambda fills a local by reference, so the size check
    // relies on this call having finished.
    dispatch_main_thread([&] { bounds = view->bounds(); });
    // One short side is enough to refuse: 3 by 100 fails, 4 by 4 passes.
    if (conformsTo<BVGestureAutomation>(found.get())
        && (bounds.size.width < kMinimumGestureSize || bounds.size.height < kMinimumGestureSize)) {
        outResult = buildFailureResultWithReason("View does not meet minimum required size to perform gesture.");
        return false;
    }
    if (Ref<BVAnnotation> annotation = annotationService())
        annotation->annotateRect(bounds, view.get());
    return performOperationOnQueryable(found.get(), outResult);
}

bool BVDescriptorAutomationHandler::performOperationOnQueryable(BVQuery*, nlohmann::json& outResult)
{
    outResult = buildFailureResultWithReason("performOperationOnQueryable:outResult: not implemented.");
    return false;
}

void BVDescriptorAutomationHandler::initWithJSONCoder(BVJSONCoder* coder)
{
    BVAutomationHandler::initWithJSONCoder(coder);
    m_autoScroll = true;
    m_autoScrollWait = kDefaultAutoScrollWait;
    if (coder->containsValueForKey("query")) {
        if (auto json = coder->decodeJsonForKey("query"))
            m_query = BVJSONQuery::jsonQueryWithJson(std::move(*json));
    }
    // Milliseconds become seconds: 2500 gives 2.5, and a missing key gives 6.0.
    m_timeout = coder->containsValueForKey("queryTimeout") ? coder->decodeDoubleForKey("queryTimeout") * 0.001 : kDefaultTimeout;
}

void BVDescriptorAutomationHandler::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVAutomationHandler::encodeWithJSONCoder(coder);
    if (m_query)
        coder->encodeJson(m_query->json(), "query");
}

void BVDescriptorAutomationHandler::describe(objc::ClassBuilder<BVDescriptorAutomationHandler>&)
{
}
