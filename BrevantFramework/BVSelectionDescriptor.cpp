/*
 * Picks one entry by its index from the list a view offers, and selects it. The index is decoded
 * into a number object, checked against the list as it stands when the command runs, and used
 * once. The entry selects itself; the view only supplies the list.
 */
#include "BVSelectionDescriptor.h"

#include "BVJSONCoder.h"
#include "BVQuery.h"
#include "BVSelectionAutomation.h"
#include "ClassBuilder.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(BVSelectionDescriptor)

Ref<BVSelectionDescriptor> BVSelectionDescriptor::selectionDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSelectionDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSelectionDescriptor::cmd()
{
    return NSString::create("ios.selectionItem.select");
}

Ref<NSArray> BVSelectionDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("index") });
}

std::vector<Protocol*> BVSelectionDescriptor::queryableShouldConformToProtocols() const
{
    return { BVSelectionAutomation::protocol() };
}

bool BVSelectionDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* selection = conformsTo<BVSelectionAutomation>(queryable);
    if (!selection)
        return true;
    // An index that was never set counts as 0, so the first entry is chosen.
    long long index = m_index ? m_index->longLongValue() : 0;
    Ref<NSArray> items = selection->selectionItems();
    // A null list counts as empty, so every index then fails.
    NSUInteger count = items ? items->count() : 0;
    // The sign is tested before the cast to unsigned, and the range before objectAtIndex, which
    // throws beyond the end. With three entries, 0 to 2 are looked up, while 3 and -1 give null.
    // An entry that does not conform to the item protocol also gives null and gets the same
    // reason.
    auto* item = index >= 0 && static_cast<unsigned long long>(index) < count ? conformsTo<BVSelectionItemAutomation>(items->objectAtIndex(index)) : nullptr;
    if (!item) {
        outResult = buildFailureResultWithReason(objc::format("Specified index, %lli, does not exist.", index));
        return false;
    }
    item->select();
    return true;
}

void BVSelectionDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_index = NSNumber::numberWithInteger(coder->decodeIntegerForKey("index"));
}

void BVSelectionDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // An unset index is written as 0, matching how the command treats it when run.
    coder->encodeInteger(m_index ? m_index->integerValue() : 0, "index");
}

void BVSelectionDescriptor::describe(objc::ClassBuilder<BVSelectionDescriptor>& builder)
{
    builder.classMethod<&BVSelectionDescriptor::cmd>("cmd");
    builder.classMethod<&BVSelectionDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSelectionDescriptor::index, &BVSelectionDescriptor::setIndex>("index");
}
