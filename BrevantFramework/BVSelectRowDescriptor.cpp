/*
 * Selects a table row after making sure it is there and bringing it into place.
 * performOperationOnQueryable holds the whole sequence, and its order matters: the check guards
 * the visible steps, and the scroll precedes both the outline and the selection. The row and
 * section are read from the coder into one index path, which the later steps share.
 */
#include "BVSelectRowDescriptor.h"

#include "BVIndexPathCommandSupport.h"
#include "BVJSONCoder.h"
#include "BVTableAutomation.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSelectRowDescriptor)

namespace {

constexpr const char* kRowNotFound = "Could not find row for specified IndexPath.";

}

Ref<BVSelectRowDescriptor> BVSelectRowDescriptor::selectRowDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSelectRowDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSelectRowDescriptor::cmd()
{
    return NSString::create("ios.selectRow");
}

Ref<NSArray> BVSelectRowDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("row"), NSString::create("section") });
}

std::vector<Protocol*> BVSelectRowDescriptor::queryableShouldConformToProtocols() const
{
    return { BVTableAutomation::protocol() };
}

bool BVSelectRowDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* table = conformsTo<BVTableAutomation>(queryable);
    if (!table)
        return true;
    // The null test must stay on the left, as it keeps a missing path from reaching the table.
    // Either case ends the command before the table has moved.
    if (!m_indexPath || !table->cellExistsAtIndexPath(m_indexPath.get())) {
        outResult = buildFailureResultWithReason(kRowNotFound);
        return false;
    }
    // Whether the scroll worked is not checked here, so a failed scroll alone does not fail the
    // command.
    table->scrollToRowAtIndexPath(m_indexPath.get(), BVIndexPathCommands::kOwnScrollPosition);
    BVIndexPathCommands::outline(queryable, m_indexPath.get());
    // The same position constant is passed as for the scroll, so both calls ask for the row in the
    // same place. A refusal fails the command with the table already scrolled and the outline
    // already requested.
    if (!table->selectRowAtIndexPath(m_indexPath.get(), BVIndexPathCommands::kOwnScrollPosition)) {
        outResult = buildFailureResultWithReason(kRowNotFound);
        return false;
    }
    return true;
}

void BVSelectRowDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_indexPath = NSIndexPath::indexPathForRow(coder->decodeIntegerForKey("row"), coder->decodeIntegerForKey("section"));
}

void BVSelectRowDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // The path is optional in memory but not in the coded form: without one, row 0 and section 0
    // are written.
    coder->encodeInteger(m_indexPath ? m_indexPath->row() : 0, "row");
    coder->encodeInteger(m_indexPath ? m_indexPath->section() : 0, "section");
}

void BVSelectRowDescriptor::describe(objc::ClassBuilder<BVSelectRowDescriptor>& builder)
{
    builder.classMethod<&BVSelectRowDescriptor::cmd>("cmd");
    builder.classMethod<&BVSelectRowDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSelectRowDescriptor::indexPath, &BVSelectRowDescriptor::setIndexPath>("indexPath");
}
