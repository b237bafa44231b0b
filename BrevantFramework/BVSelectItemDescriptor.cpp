/*
 * Selects an item of a collection view in a fixed order: check that it exists, scroll to it,
 * outline it, select it. The existence check comes before anything visible happens, so a wrong
 * path leaves the view as it was. The index path is the only state the class adds, and the coder
 * methods store it as two integers.
 */
#include "BVSelectItemDescriptor.h"

#include "BVCollectionAutomation.h"
#include "BVIndexPathCommandSupport.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSelectItemDescriptor)

namespace {

// Shared by the check before the scroll and the selection after it, so the caller can't tell from
// the reason which of them failed.
constexpr const char* kItemNotFound = "Could not find the item for the specified IndexPath.";

}

Ref<BVSelectItemDescriptor> BVSelectItemDescriptor::selectItemDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSelectItemDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSelectItemDescriptor::cmd()
{
    return NSString::create("ios.selectItem");
}

Ref<NSArray> BVSelectItemDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("item"), NSString::create("section") });
}

std::vector<Protocol*> BVSelectItemDescriptor::queryableShouldConformToProtocols() const
{
    return { BVCollectionAutomation::protocol() };
}

bool BVSelectItemDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* collection = conformsTo<BVCollectionAutomation>(queryable);
    // A queryable that is not a collection counts as done, and the index path is not looked at.
    if (!collection)
        return true;
    if (!m_indexPath || !collection->itemExistsAtIndexPath(m_indexPath.get())) {
        outResult = buildFailureResultWithReason(kItemNotFound);
        return false;
    }
    // The scroll's own result is not used; the check above and the selection below decide the
    // answer. The outline follows the scroll, so it is asked for once the item has been brought to
    // its place.
    collection->scrollToItemAtIndexPath(m_indexPath.get(), BVIndexPathCommands::kOwnScrollPosition);
    BVIndexPathCommands::outline(queryable, m_indexPath.get());
    // The item can still be refused here. The command then fails, but the view stays scrolled, as
    // nothing moves it back.
    if (!collection->selectItemAtIndexPath(m_indexPath.get(), BVIndexPathCommands::kOwnScrollPosition)) {
        outResult = buildFailureResultWithReason(kItemNotFound);
        return false;
    }
    return true;
}

void BVSelectItemDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_indexPath = NSIndexPath::indexPathForItem(coder->decodeIntegerForKey("item"), coder->decodeIntegerForKey("section"));
}

void BVSelectItemDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // Zeros stand in for a missing path, so it comes back from decoding as item 0 of section 0.
    coder->encodeInteger(m_indexPath ? m_indexPath->item() : 0, "item");
    coder->encodeInteger(m_indexPath ? m_indexPath->section() : 0, "section");
}

void BVSelectItemDescriptor::describe(objc::ClassBuilder<BVSelectItemDescriptor>& builder)
{
    builder.classMethod<&BVSelectItemDescriptor::cmd>("cmd");
    builder.classMethod<&BVSelectItemDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSelectItemDescriptor::indexPath, &BVSelectItemDescriptor::setIndexPath>("indexPath");
}
