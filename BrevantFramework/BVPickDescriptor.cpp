/*
 * Selects a row in a picker component as a command, and carries the same choice through JSON. Row
 * and component come from initWithJSONCoder or the setters, performOperationOnQueryable passes
 * them to the picker the query found, and encodeWithJSONCoder writes them back.
 */
#include "BVPickDescriptor.h"

#include "BVJSONCoder.h"
#include "BVPickerAutomation.h"
#include "BVQuery.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVPickDescriptor)

Ref<BVPickDescriptor> BVPickDescriptor::pickDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVPickDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVPickDescriptor::cmd()
{
    return NSString::create("ios.selectRowInComponent");
}

Ref<NSArray> BVPickDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("row"), NSString::create("component") });
}

std::vector<Protocol*> BVPickDescriptor::queryableShouldConformToProtocols() const
{
    return { BVPickerAutomation::protocol() };
}

bool BVPickDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* picker = conformsTo<BVPickerAutomation>(queryable);
    // Only a selectRow that answers false is a failure, and outResult is written in that case
    // alone. A queryable that does not conform to BVPickerAutomation skips the call and ends in
    // true.
    if (picker && !picker->selectRow(m_row, m_component)) {
        outResult = buildFailureResultWithReason("Could not find specified row in component.");
        return false;
    }
    return true;
}

void BVPickDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // The two keys have to match those in encodeWithJSONCoder and requiredParams, or a recorded
    // choice could not be read back as a command.
    m_row = coder->decodeIntegerForKey("row");
    m_component = coder->decodeIntegerForKey("component");
}

void BVPickDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeInteger(m_row, "row");
    coder->encodeInteger(m_component, "component");
}

void BVPickDescriptor::describe(objc::ClassBuilder<BVPickDescriptor>& builder)
{
    builder.classMethod<&BVPickDescriptor::cmd>("cmd");
    builder.classMethod<&BVPickDescriptor::requiredParams>("requiredParams");
    builder.property<&BVPickDescriptor::row, &BVPickDescriptor::setRow>("row");
    builder.property<&BVPickDescriptor::component, &BVPickDescriptor::setComponent>("component");
}
