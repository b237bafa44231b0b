/*
 * Moves a table row in three steps: scroll to the source row, outline it, then ask the table to
 * drag it to the target. The base class finds and checks the table before
 * performOperationOnQueryable runs here. Both index paths travel in JSON as separate row and
 * section integers, which are joined on decoding and split again on encoding.
 */
#include "BVDragCellToIndexPathDescriptor.h"

#include "BVIndexPathCommandSupport.h"
#include "BVJSONCoder.h"
#include "BVTableAutomation.h"
#include "ClassBuilder.h"
#include "NSError.h"

OBJC_IMPLEMENT_CLASS(BVDragCellToIndexPathDescriptor)

Ref<NSString> BVDragCellToIndexPathDescriptor::cmd()
{
    return NSString::create("ios.dragCellToIndexPath");
}

Ref<NSArray> BVDragCellToIndexPathDescriptor::requiredParams()
{
    // These names match the keys decoded below, with "query" read by the base class; change both
    // places together.
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("fromRow"), NSString::create("fromSection"), NSString::create("toRow"),
        NSString::create("toSection") });
}

std::vector<Protocol*> BVDragCellToIndexPathDescriptor::queryableShouldConformToProtocols() const
{
    return { BVTableAutomation::protocol() };
}

bool BVDragCellToIndexPathDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* table = conformsTo<BVTableAutomation>(queryable);
    if (!table || !m_fromIndexPath || !m_toIndexPath)
        return true;
    // A table view keeps cells only for rows on or near the screen, so the source row is brought
    // into view before it is outlined and dragged.
    table->scrollToRowAtIndexPath(m_fromIndexPath.get(), BVIndexPathCommands::kOwnScrollPosition);
    BVIndexPathCommands::outline(queryable, m_fromIndexPath.get());
    Ref<NSError> error;
    if (!table->dragCellAtIndexPath(m_fromIndexPath.get(), m_toIndexPath.get(), &error)) {
        // The table may refuse without setting an error, or with an error that has no reason text.
        // Both cases leave the string empty and fall back to kUnreportedFailureReason, so a
        // failure result is not built from an empty reason.
        std::string reason = error ? error->localizedFailureReason() : std::string();
        outResult = buildFailureResultWithReason(reason.empty() ? kUnreportedFailureReason : reason);
        return false;
    }
    return true;
}

void BVDragCellToIndexPathDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // The row comes first in the call: fromRow 3 with fromSection 1 means the row at index 3 of
    // section 1.
    m_fromIndexPath = NSIndexPath::indexPathForRow(coder->decodeIntegerForKey("fromRow"), coder->decodeIntegerForKey("fromSection"));
    m_toIndexPath = NSIndexPath::indexPathForRow(coder->decodeIntegerForKey("toRow"), coder->decodeIntegerForKey("toSection"));
}

void BVDragCellToIndexPathDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // A null path is written as zeros, so it decodes as row 0 of section 0 and not as null.
    coder->encodeInteger(m_fromIndexPath ? m_fromIndexPath->row() : 0, "fromRow");
    coder->encodeInteger(m_fromIndexPath ? m_fromIndexPath->section() : 0, "fromSection");
    coder->encodeInteger(m_toIndexPath ? m_toIndexPath->row() : 0, "toRow");
    coder->encodeInteger(m_toIndexPath ? m_toIndexPath->section() : 0, "toSection");
}

void BVDragCellToIndexPathDescriptor::describe(objc::ClassBuilder<BVDragCellToIndexPathDescriptor>& builder)
{
    builder.classMethod<&BVDragCellToIndexPathDescriptor::cmd>("cmd");
    builder.classMethod<&BVDragCellToIndexPathDescriptor::requiredParams>("requiredParams");
    builder.property<&BVDragCellToIndexPathDescriptor::fromIndexPath, &BVDragCellToIndexPathDescriptor::setFromIndexPath>("fromIndexPath");
    builder.property<&BVDragCellToIndexPathDescriptor::toIndexPath, &BVDragCellToIndexPathDescriptor::setToIndexPath>("toIndexPath");
}
