/*
 * Scrolls a collection view to an item named by item and section numbers. The work is split in
 * two: performOperation checks the scroll flags and passes on to the base, and
 * performOperationOnQueryable does the scrolling on the view found. Both answer a failure with
 * false and a reason in outResult. The coder methods turn the index path and the flags into plain
 * integers and back.
 */
#include "BVScrollToItemDescriptor.h"

#include "BVCollectionAutomation.h"
#include "BVIndexPathCommandSupport.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(BVScrollToItemDescriptor)

Ref<BVScrollToItemDescriptor> BVScrollToItemDescriptor::scrollToItemDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVScrollToItemDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVScrollToItemDescriptor::cmd()
{
    return NSString::create("ios.scrollToItem");
}

Ref<NSArray> BVScrollToItemDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("item"), NSString::create("section"), NSString::create("cvScrollPos") });
}

bool BVScrollToItemDescriptor::performOperation(nlohmann::json& outResult)
{
    // The flags need no view, so they are checked first. For example 5 joins top (1) and bottom
    // (4), two flags of one direction, and ends here without a call to the base.
    if (!BVIndexPathCommands::isValidCollectionScrollPosition(m_scrollPosition)) {
        // As the runner wrote it: a negative code shows as negative.
        outResult = buildFailureResultWithReason(objc::format("Specified scroll position, %li, is not valid.", static_cast<long>(m_scrollPosition)));
        return false;
    }
    return BVDescriptorAutomationHandler::performOperation(outResult);
}

std::vector<Protocol*> BVScrollToItemDescriptor::queryableShouldConformToProtocols() const
{
    return { BVCollectionAutomation::protocol() };
}

bool BVScrollToItemDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* collection = conformsTo<BVCollectionAutomation>(queryable);
    // The path is tested before the call, so the collection is not handed a null one. A missing
    // path and a refused scroll give the same reason. A queryable that is no collection passes
    // through as a success with nothing scrolled.
    if (collection && (!m_indexPath || !collection->scrollToItemAtIndexPath(m_indexPath.get(), m_scrollPosition))) {
        outResult = buildFailureResultWithReason("Could not find the item for the specified IndexPath.");
        return false;
    }
    return true;
}

void BVScrollToItemDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_indexPath = NSIndexPath::indexPathForItem(coder->decodeIntegerForKey("item"), coder->decodeIntegerForKey("section"));
    // A negative code becomes a very large one, which no flag set matches.
    m_scrollPosition = static_cast<unsigned long>(coder->decodeIntegerForKey("cvScrollPos"));
}

void BVScrollToItemDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // Without a path both numbers are written as 0, which decodes as the first item of the first
    // section, not as a missing path.
    coder->encodeInteger(m_indexPath ? m_indexPath->item() : 0, "item");
    coder->encodeInteger(m_indexPath ? m_indexPath->section() : 0, "section");
    // Undoes the cast made in decoding: -1, held as the largest unsigned long, is written as -1
    // again.
    coder->encodeInteger(static_cast<long>(m_scrollPosition), "cvScrollPos");
}

void BVScrollToItemDescriptor::describe(objc::ClassBuilder<BVScrollToItemDescriptor>& builder)
{
    builder.classMethod<&BVScrollToItemDescriptor::cmd>("cmd");
    builder.classMethod<&BVScrollToItemDescriptor::requiredParams>("requiredParams");
    builder.property<&BVScrollToItemDescriptor::indexPath, &BVScrollToItemDescriptor::setIndexPath>("indexPath");
    builder.property<&BVScrollToItemDescriptor::scrollPosition, &BVScrollToItemDescriptor::setScrollPosition>("scrollPosition");
}
