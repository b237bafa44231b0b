/*
 * Scrolls a table to a row named by row and section numbers. performOperation turns away a bad
 * position code before handing over to the base, and performOperationOnQueryable then asks the
 * table to scroll and reports a row it could not reach. A descriptor is filled either by the coder
 * or by the factory and the setters, and the two ways start from different positions.
 */
#include "BVScrollToRowDescriptor.h"

#include "BVIndexPathCommandSupport.h"
#include "BVJSONCoder.h"
#include "BVTableAutomation.h"
#include "ClassBuilder.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(BVScrollToRowDescriptor)

Ref<BVScrollToRowDescriptor> BVScrollToRowDescriptor::scrollToRowDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVScrollToRowDescriptor>();
    descriptor->initWithQuery(query);
    // Replaces the field's default of 0, which means no particular position. Decoding does not go
    // through here and takes its position from "tvScrollPos".
    descriptor->setScrollPosition(1);
    return descriptor;
}

Ref<NSString> BVScrollToRowDescriptor::cmd()
{
    return NSString::create("ios.scrollToRow");
}

Ref<NSArray> BVScrollToRowDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("row"), NSString::create("section"), NSString::create("tvScrollPos") });
}

bool BVScrollToRowDescriptor::performOperation(nlohmann::json& outResult)
{
    // The codes run from 0 to 3, so 4 or -1 is answered here, with the number in the reason.
    if (!BVIndexPathCommands::isValidTableScrollPosition(m_scrollPosition)) {
        outResult = buildFailureResultWithReason(objc::format("Specified scroll position, %li, is not valid.", m_scrollPosition));
        return false;
    }
    return BVDescriptorAutomationHandler::performOperation(outResult);
}

std::vector<Protocol*> BVScrollToRowDescriptor::queryableShouldConformToProtocols() const
{
    return { BVTableAutomation::protocol() };
}

bool BVScrollToRowDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* table = conformsTo<BVTableAutomation>(queryable);
    // A descriptor built in code has no path until setIndexPath is called; that case fails with
    // the same reason as a scroll the table refuses. When the queryable is not a table, the whole
    // test is skipped and the command succeeds.
    if (table && (!m_indexPath || !table->scrollToRowAtIndexPath(m_indexPath.get(), m_scrollPosition))) {
        outResult = buildFailureResultWithReason("Could not find row for specified IndexPath.");
        return false;
    }
    return true;
}

void BVScrollToRowDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_indexPath = NSIndexPath::indexPathForRow(coder->decodeIntegerForKey("row"), coder->decodeIntegerForKey("section"));
    m_scrollPosition = coder->decodeIntegerForKey("tvScrollPos");
}

void BVScrollToRowDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // A missing path is written as row 0 of section 0, so the difference between the two is lost
    // on decoding.
    coder->encodeInteger(m_indexPath ? m_indexPath->row() : 0, "row");
    coder->encodeInteger(m_indexPath ? m_indexPath->section() : 0, "section");
    coder->encodeInteger(m_scrollPosition, "tvScrollPos");
}

void BVScrollToRowDescriptor::describe(objc::ClassBuilder<BVScrollToRowDescriptor>& builder)
{
    builder.classMethod<&BVScrollToRowDescriptor::cmd>("cmd");
    builder.classMethod<&BVScrollToRowDescriptor::requiredParams>("requiredParams");
    builder.property<&BVScrollToRowDescriptor::indexPath, &BVScrollToRowDescriptor::setIndexPath>("indexPath");
    builder.property<&BVScrollToRowDescriptor::scrollPosition, &BVScrollToRowDescriptor::setScrollPosition>("scrollPosition");
}
