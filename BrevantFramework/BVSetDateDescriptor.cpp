/*
 * Decodes a local date text and sets that date on the found date control. initWithJSONCoder fills
 * m_date, performOperation turns the command down when there is none, and otherwise the base class
 * runs the query and performOperationOnQueryable hands the date over. The same object can be
 * encoded again, with the date written back in the text form it is read from.
 */
#include "BVSetDateDescriptor.h"

#include "BVDateValueAutomation.h"
#include "BVJSONCoder.h"
#include "BVQuery.h"
#include "ClassBuilder.h"
#include "NSDate+NETDateTime.h"

OBJC_IMPLEMENT_CLASS(BVSetDateDescriptor)

Ref<BVSetDateDescriptor> BVSetDateDescriptor::setDateDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSetDateDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSetDateDescriptor::cmd()
{
    return NSString::create("ios.setDate");
}

Ref<NSArray> BVSetDateDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("date_local") });
}

bool BVSetDateDescriptor::performOperation(nlohmann::json& outResult)
{
    // This test has to come before the base runs: performOperationOnQueryable answers true even
    // when it sets nothing, so a missing date would otherwise count as success.
    if (!m_date) {
        outResult = buildFailureResultWithReason("Invalid date format.");
        return false;
    }
    return BVDescriptorAutomationHandler::performOperation(outResult);
}

std::vector<Protocol*> BVSetDateDescriptor::queryableShouldConformToProtocols() const
{
    return { BVDateValueAutomation::protocol() };
}

bool BVSetDateDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json&)
{
    auto* picker = conformsTo<BVDateValueAutomation>(queryable);
    // An element that does not conform is left alone and the answer is still true.
    if (picker && m_date)
        picker->setDate(m_date.get());
    return true;
}

void BVSetDateDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_date = bvDateFromNETString(coder->decodeObjectForKey("date_local").get());
}

void BVSetDateDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // A descriptor without a date leaves the key out, and decoding that record gives one that
    // performOperation refuses.
    if (m_date)
        coder->encodeObject(NSString::create(bvNETStringFromDate(m_date.get())).get(), "date_local");
}

void BVSetDateDescriptor::describe(objc::ClassBuilder<BVSetDateDescriptor>& builder)
{
    builder.classMethod<&BVSetDateDescriptor::cmd>("cmd");
    builder.classMethod<&BVSetDateDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSetDateDescriptor::date, &BVSetDateDescriptor::setDate>("date");
}
